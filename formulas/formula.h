#pragma once

// What is iterated, and when a point counts as escaped.
struct Formula {
    int type = 0;   // index into FractalTypeTable
    int power = 2;  // the degree of types 0 to 4; the others have a degree of their own

    // The factor a of the a·z² ± zⁿ formulas.
    double factorAR = 1;
    double factorAI = 0;

    // Where every orbit starts.
    double seedR = 0;
    double seedI = 0;

    // Escape and glitch tests take |z|² as realWeight·re² + imagWeight·im².
    double realWeight = 1;
    double imagWeight = 1;

    bool operator==(const Formula&) const = default;
};
