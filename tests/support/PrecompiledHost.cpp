// Compiles nothing of its own: the target it belongs to exists to build the
// precompiled headers that the test programs share.
