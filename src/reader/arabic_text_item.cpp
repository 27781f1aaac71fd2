#include "reader/arabic_text_item.h"
