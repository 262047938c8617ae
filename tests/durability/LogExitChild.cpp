// A test-only program that logs more than a pipe holds and ends at once: the
// log test runs it with standard output on a pipe that nobody reads, and
// checks that it ends all the same and says how many lines it left.

#include <QString>

#include <cstdlib>

#include "model/Log.h"

int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 0;
    const QString text(200, u'x');
    for (int i = 0; i < lines; ++i)
        corvexa::logLine(text + u' ' + QString::number(i));
    return 0;
}
