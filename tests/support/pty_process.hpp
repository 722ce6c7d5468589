// A program running on the slave side of a fresh pseudo terminal; this side holds the master.
// The child is a session leader with the pty as its controlling terminal, default signal
// dispositions, an empty signal mask, IUTF8 set (as a UTF-8 terminal emulator does) and no
// file descriptors of the test beyond 0-2.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// The child's environment: base (NAME=VALUE strings, usually the test's own environ) without
// what belongs to the test's terminal (TERM, COLUMNS, LINES, LANG, LANGUAGE, LC_*, TMUX,
// TMUX_PANE, STY, TERMCAP, COLORTERM, TERM_PROGRAM*), then TERM=term (none when term is empty),
// LANG=C.UTF-8, then overrides in order: "NAME=VALUE" sets, a bare "NAME" removes.
std::vector<std::string> childEnvironment(const std::vector<std::string>& base, const std::string& term,
                                          const std::vector<std::string>& overrides);

// The test's own environment as NAME=VALUE strings.
std::vector<std::string> currentEnvironment();

class PtyProcess {
public:
    // argv[0] is looked up in PATH; an empty workingDirectory keeps the test's.
    PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& workingDirectory, int rows, int cols);
    // SIGKILLs the child's process group when the child has not been reaped, reaps, closes.
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // Empty when the program is running; otherwise why it could not start
    // ("execvp talvo2: No such file or directory"); such a child ends with code 127.
    const std::string& startError() const { return startError_; }
    int masterFd() const { return master_; }      // non-blocking, close-on-exec; -1 when the pty could not be made
    pid_t pid() const { return pid_; }

    // Reaps the child if it has ended, without blocking; true once it has.
    bool reap();
    bool exited() const { return reaped_; }
    int exitCode() const;       // the code of a normal exit; -1 while running or after a signal
    int termSignal() const;     // the signal that ended the child; 0 while running or after a normal exit
    bool sendSignal(int signo); // false once reaped

    // TIOCSWINSZ on the master; the kernel sends SIGWINCH to the foreground process group.
    bool setWindowSize(int rows, int cols);

    // The pty's termios as stty-like words: "icanon echo isig iexten ixon icrnl opost onlcr",
    // each prefixed by '-' when clear. Read through the master, which Linux answers with the
    // slave's settings, so it stays readable after the child has ended.
    std::string termiosState() const;
    bool lineModeAndEcho() const;   // ICANON and ECHO both set: the state a shell expects back

private:
    void spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& workingDirectory, int rows, int cols);
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string startError_;
};
