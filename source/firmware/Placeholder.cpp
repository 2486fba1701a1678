// Defines one global integer that starts at zero, nothing else.
int placeholder_firmware = 0;
