// Reference for the cold-start benchmark: the same shared libraries as the app, loaded and
// relocated, and nothing else. Prints the same line as the start-up binary, with zeros.
#include <cstdio>

int main()
{
    std::puts("first-frame 0 rss-kb 0 app 0 toolkit 0 store 0 root 0");
    std::fflush(stdout);
    return 0;
}
