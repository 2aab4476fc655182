#pragma once
// A writer killed with SIGKILL in the middle of its writes, for the tests that
// prove a kill at any moment leaves a whole file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace meadow::test {

// Runs `write(n)` for n = first, first + 1, ... in a forked child that reports
// each n after the call returned, kills the child with SIGKILL once `reports`
// numbers came in and `delayMicros` more passed, and gives the last number
// reported (first - 1 when none). `setup` runs once in the child first; a
// false from it or from `write` ends the child, which the caller sees as
// `killed` being false.
struct KilledWriter {
    int last = 0;
    bool killed = false;

    static KilledWriter Run(int first, int reports, int delayMicros, const std::function<bool()>& setup,
                            const std::function<bool(int)>& write) {
        KilledWriter out;
        out.last = first - 1;
        int fds[2];
        if (::pipe(fds) != 0) return out;
        pid_t child = ::fork();
        if (child < 0) return out;
        if (child == 0) {
            ::close(fds[0]);
            if (setup && !setup()) ::_exit(2);
            for (int n = first;; ++n) {
                if (!write(n)) ::_exit(3);
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(4);
            }
        }
        ::close(fds[1]);
        int value = 0;
        for (int got = 0; got < reports && ::read(fds[0], &value, sizeof value) == sizeof value; ++got)
            out.last = value;
        ::usleep(useconds_t(delayMicros));
        ::kill(child, SIGKILL);
        while (::read(fds[0], &value, sizeof value) == sizeof value) out.last = value;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        out.killed = WIFSIGNALED(status);
        return out;
    }
};

}  // namespace meadow::test
