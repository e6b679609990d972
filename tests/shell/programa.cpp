// The program's own entry, renamed so the first-sale test can run it as it is.
#define main vezidazozoMain
#include "../../shell/main.cpp"
