#pragma once

namespace zuvo::test {

// A test that dies of a signal prints its name and the stack it died on before the default
// action ends the process: a rare crash under load then leaves more than its last "RUN" line.
void reportFatalSignals();

} // namespace zuvo::test
