#pragma once

// The processors that this process may run on, at least 1.
int ProcessorCount();

// From now on the calling thread gives way to everything else on the machine, above all to the window.
void SetLowestThreadPriority();
