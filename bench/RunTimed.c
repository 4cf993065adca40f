/* Runs a command with its output thrown away and prints the seconds it took
 * and its peak resident size in KiB. Fails, saying why, when the command
 * cannot start, is killed, or exits with a status above the one allowed (grep
 * says 1 when it found nothing).
 *   run-timed [-s MAX_STATUS] COMMAND [ARG...] */
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    int first = 1;
    int allowed = 0;
    if (argc > 2 && strcmp(argv[1], "-s") == 0) {
        allowed = atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: run-timed [-s MAX_STATUS] COMMAND [ARG...]\n");
        return 2;
    }
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("run-timed: fork");
        return 1;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0)
            _exit(126);
        signal(SIGPIPE, SIG_DFL); /* as a shell would start it */
        execvp(argv[first], argv + first);
        fprintf(stderr, "run-timed: cannot run %s\n", argv[first]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("run-timed: wait4");
        return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    if (WIFSIGNALED(status)) {
        fprintf(stderr, "run-timed: %s was killed by signal %d\n", argv[first], WTERMSIG(status));
        return 1;
    }
    if (WEXITSTATUS(status) > allowed) {
        fprintf(stderr, "run-timed: %s exited with status %d\n", argv[first], WEXITSTATUS(status));
        return 1;
    }
    const double seconds = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    printf("%.6f %ld\n", seconds, usage.ru_maxrss);
    return 0;
}
