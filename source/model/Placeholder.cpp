// Defines a single global integer that starts at zero.
int placeholder_model = 0;
