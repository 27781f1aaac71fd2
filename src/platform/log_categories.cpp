/*
 * Gives each logging category its name and threshold: debug and info messages stay silent until a
 * logging rule enables them.
 */
#include "platform/log_categories.h"

Q_LOGGING_CATEGORY(lcStartup, "lumora.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTextStore, "lumora.textstore", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRecitation, "lumora.recitation", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAudio, "lumora.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSearch, "lumora.search", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMediaControls, "lumora.mediacontrols", QtWarningMsg)
