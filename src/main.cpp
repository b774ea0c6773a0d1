/*
 * Passes the command line unchanged to run_zor.
 */
#include "shell/startup.h"

// If run_zor returns, the exit status is 0.
int main(int argc, char** argv) { zor::run_zor(argc, argv); }
