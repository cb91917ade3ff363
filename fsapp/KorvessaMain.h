#pragma once
// Korvessa's main routine, run by main() once the application object exists.
#include <functional>

namespace korvessa {

class FormStart;

// Sets up the log, the language and the look, reads the configuration, builds the start window,
// restores the state, runs the start window until it is closed and saves the state.
// `whenShown` runs right after the start window is shown (tests close it from there).
int KorvessaMain(const std::function<void(FormStart&)>& whenShown = {});

} // namespace korvessa
