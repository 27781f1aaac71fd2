#include "app/lumora_theme.h"
