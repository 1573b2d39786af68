#include "engine/view_settings.h"

int g_longDoubleThreshold = 600;
int g_floatExpThreshold = DEFAULT_FLOATEXP_THRESHOLD;

double g_rotate = 0;

double g_realWeight = 1;
double g_imagWeight = 1;
double g_factorAR = 1;
double g_factorAI = 0;
double g_seedR = 0;
double g_seedI = 0;

// Only the Mandelbrot formula at powers 2 and 3 has loops on decade-scaled doubles.
int DefaultLongDoubleThreshold(int fractalType, int power) {
    if (fractalType == 0 && power == 2) return 600;
    if (fractalType == 0 && power == 3) return 400;
    return 300;
}
