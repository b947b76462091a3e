// The examples are run exactly as the end-to-end tests run the test games: one runner helper
// serves both test programs.
#include "e2e/HeadlessRun.cpp"
