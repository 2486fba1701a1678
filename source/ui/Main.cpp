/*
 * Has JUCE's macro define the program's entry point for this application.
 */
#include "ui/ZentrolaProXApplication.h"

START_JUCE_APPLICATION (omro::ZentrolaProXApplication)
