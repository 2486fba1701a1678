// Defines a single global integer, initialised to zero, and no functions.
int placeholder_ui = 0;
