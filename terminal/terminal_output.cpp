/*
 * Collects terminal output in out_ and sends it in flush, picking short byte sequences for cursor
 * moves and pen changes. The cursor, pen and character set are tracked as the terminal will have
 * them once the buffer is written; -1 or an empty optional means unknown, and the next request is
 * then sent in full. The const methods build candidate bytes, while the others append them and
 * update the tracked state. finishAt can go back and insert a cursor save at an earlier mark, so
 * that a short restore replaces a longer move.
 */
#include "terminal/terminal_output.hpp"

#include <cerrno>
#include <cstring>
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include "terminal/terminfo_strings.hpp"

namespace {

std::string param(const char* cap, int a) { return cap ? withParameters(cap, a) : std::string(); }

// CSI 1 X is CSI X: the parameter's default is 1. shown: what the sequence's parameter is
// as sent (hpa and vpa count from 1).
std::string countedMove(const char* cap, int shown, int n)
{
    std::string s = param(cap, n);
    // Length 4 means the 1 is followed by just the final byte: "\x1b[1G" becomes "\x1b[G", while
    // "\x1b[12G" is left alone.
    if (shown == 1 && s.size() == 4 && s.compare(0, 3, "\x1b[1") == 0) s.erase(2, 1);
    return s;
}
std::string countedMove(const char* cap, int n) { return countedMove(cap, n, n); }

// The parameters of an SGR string "CSI p m", empty when it has another form.
std::string sgrParameters(const std::string& s)
{
    if (s.size() < 4 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return {};
    const std::string inner = s.substr(2, s.size() - 3);
    // Anything but digits and semicolons gives an empty result, so what is returned can be joined
    // with other parameters in one sequence.
    return inner.find_first_not_of("0123456789;") == std::string::npos ? inner : std::string();
}

void keepShortest(std::optional<std::string>& best, const std::optional<std::string>& candidate)
{
    // On equal length the earlier candidate stays.
    if (candidate && (!best || candidate->size() < best->size())) best = candidate;
}

}  // namespace

OutputStrings readOutputStrings(bool translatesNewline)
{
    OutputStrings s;
    s.cup = terminfoString("cup");
    s.hpa = terminfoString("hpa");
    s.vpa = terminfoString("vpa");
    s.cuf = terminfoString("cuf");
    s.cub = terminfoString("cub");
    s.cuu = terminfoString("cuu");
    s.cud = terminfoString("cud");
    s.ich = terminfoString("ich");
    s.dch = terminfoString("dch");
    s.csr = terminfoString("csr");
    s.ech = terminfoString("ech");
    s.indn = terminfoString("indn");
    s.rin = terminfoString("rin");
    s.setaf = terminfoString("setaf");
    s.setab = terminfoString("setab");
    s.rep = terminfoString("rep");
    s.il = terminfoString("il");
    s.dl = terminfoString("dl");
    // The sample must come out as one x and a repeat of 4 more. That shows the terminal repeats
    // the last character drawn, which repeatBytes relies on when it writes the sequence itself.
    s.repeatsLast = s.rep && withoutPadding(tiparm(s.rep, 'x', 5)) == "x\x1b[4b";
    s.cr = terminfoText("cr");
    s.cuf1 = terminfoText("cuf1");
    s.cub1 = terminfoText("cub1");
    s.cuu1 = terminfoText("cuu1");
    s.cud1 = terminfoText("cud1");
    // Where the tty turns a newline into CR LF, "\n" would also change the column, so it cannot
    // serve as a plain step down.
    if (translatesNewline && s.cud1 == "\n") s.cud1.clear();
    s.ich1 = terminfoText("ich1");
    s.dch1 = terminfoText("dch1");
    s.il1 = terminfoText("il1");
    s.dl1 = terminfoText("dl1");
    s.ind = terminfoText("ind");
    s.ri = terminfoText("ri");
    s.el = terminfoText("el");
    s.sgr0 = terminfoText("sgr0");
    s.bold = terminfoText("bold");
    s.rev = terminfoText("rev");
    s.smacs = terminfoText("smacs");
    s.rmacs = terminfoText("rmacs");
    s.sc = terminfoText("sc");
    s.rc = terminfoText("rc");
    s.clear = terminfoText("clear");
    s.civis = terminfoText("civis");
    s.cnorm = terminfoText("cnorm");
    s.cvvis = terminfoText("cvvis");
    s.bce = tigetflag("bce") > 0;
    s.lastColumnHolds = tigetflag("xenl") > 0;
    s.autoMargin = tigetflag("am") > 0;
    const bool resets = s.sgr0.find("\x1b[m") != std::string::npos || s.sgr0.find("\x1b[0m") != std::string::npos;
    // sgrBytes may merge attributes into one sequence only if each has the plain CSI form; colour
    // 1 is the sample for setaf and setab.
    s.ansiSgr = resets && s.setaf && s.setab && !sgrParameters(param(s.setaf, 1)).empty() &&
                !sgrParameters(param(s.setab, 1)).empty() && (s.bold.empty() || s.bold == "\x1b[1m") &&
                (s.rev.empty() || s.rev == "\x1b[7m");
    // This pair restores the pen along with the position. The literals are split because \x takes
    // in all hex digits after it, so "\x1b7" would be a single escape.
    s.restoreTakesPen = s.sc == "\x1b" "7" && s.rc == "\x1b" "8";
    return s;
}

void TerminalOutput::forget()
{
    saved_.reset();
    row_ = col_ = -1;
    pen_.reset();
    lineDrawing_.reset();
}

std::string TerminalOutput::horizontal(int from, int to) const
{
    // An empty result also stands for "no way to get there"; moveBytes tells the two apart by
    // comparing the columns.
    if (from == to) return {};
    std::optional<std::string> best;
    if (to == 0 && !s_.cr.empty()) best = s_.cr;
    if (s_.hpa) keepShortest(best, countedMove(s_.hpa, to + 1, to));
    const int n = std::abs(to - from);
    if (to > from) {
        if (n == 1 && !s_.cuf1.empty()) keepShortest(best, s_.cuf1);
        if (s_.cuf) keepShortest(best, countedMove(s_.cuf, n));
    } else {
        // With a one-byte cub1, 4 steps tie with "\x1b[4D" at 4 bytes; further left the counted
        // form is shorter.
        if (!s_.cub1.empty() && n <= 4) {
            std::string steps;
            for (int i = 0; i < n; ++i) steps += s_.cub1;
            keepShortest(best, steps);
        }
        if (s_.cub) keepShortest(best, countedMove(s_.cub, n));
        if (!s_.cr.empty() && to > 0) {
            // This call moves right from column 0, so it takes the other branch and recurses no
            // further.
            const std::string rest = horizontal(0, to);
            if (!rest.empty()) keepShortest(best, s_.cr + rest);
        }
    }
    return best ? *best : std::string();
}

std::string TerminalOutput::vertical(int from, int to) const
{
    if (from == to) return {};
    std::optional<std::string> best;
    if (s_.vpa) best = countedMove(s_.vpa, to + 1, to);
    const int n = std::abs(to - from);
    const std::string& one = to > from ? s_.cud1 : s_.cuu1;
    const char* many = to > from ? s_.cud : s_.cuu;
    if (!one.empty() && n <= 3) {
        std::string steps;
        for (int i = 0; i < n; ++i) steps += one;
        keepShortest(best, steps);
    }
    if (many) keepShortest(best, countedMove(many, n));
    return best ? *best : std::string();
}

std::string TerminalOutput::moveBytes(int row, int col) const
{
    if (row_ >= 0 && col_ >= 0 && row == row_ && col == col_) return {};
    // The absolute move is the yardstick: it works from an unknown position, and relative moves
    // must be shorter to replace it.
    std::string best = withParameters(s_.cup, row, col);
    // CSI r;1 H is CSI r H, CSI 1 H is CSI H: a parameter's default is 1.
    if (best.size() > 5 && best.compare(0, 2, "\x1b[") == 0 && best.compare(best.size() - 3, 3, ";1H") == 0)
        best.erase(best.size() - 3, 2);
    // Row 0, column 0 goes from "\x1b[1;1H" through "\x1b[1H" to "\x1b[H"; row 4, column 0 ends as
    // "\x1b[5H".
    if (best == "\x1b[1H") best = "\x1b[H";
    else if (best.compare(0, 4, "\x1b[1;") == 0) best.erase(2, 1);   // CSI 1;c H is CSI ;c H
    if (row_ < 0 || col_ < 0) return best;
    auto consider = [&](const std::string& v, const std::string& h, bool needV, bool needH) {
        // An empty part that was needed means the terminal has no such move, so the pair is
        // dropped rather than taken as free.
        if ((needV && v.empty()) || (needH && h.empty())) return;
        if (v.size() + h.size() < best.size()) best = v + h;
    };
    const std::string v = vertical(row_, row);
    consider(v, horizontal(col_, col), row != row_, col != col_);
    // Second route: return to column 0 first, then go down or up, then right.
    if (!s_.cr.empty() && col != col_ && col_ != 0 && (row == row_ || !v.empty()))
        consider(s_.cr + v, horizontal(0, col), row != row_, col != 0);
    return best;
}

void TerminalOutput::moveTo(int row, int col, const Pen* pen)
{
    if (pen && saved_ && saved_->row == row && saved_->col == col && s_.restoreTakesPen && (row != row_ || col != col_)) {
        // Both totals include the pen change needed afterwards, since a restore also brings back
        // the saved pen and can make that change cheaper or dearer than after a move.
        const size_t restoring = charsetBytes(lineDrawing_, saved_->lineDrawing).size() + s_.rc.size() +
                                 (saved_->pen && *saved_->pen == *pen ? 0 : sgrBytes(saved_->pen, *pen).size());
        const size_t moving = moveBytes(row, col).size() + (pen_ && *pen_ == *pen ? 0 : sgrBytes(pen_, *pen).size());
        if (restoring < moving) {
            restore();
            return;
        }
    }
    out_ += moveBytes(row, col);
    row_ = row;
    col_ = col;
}

std::string TerminalOutput::charsetBytes(const std::optional<bool>& from, const std::optional<bool>& to) const
{
    // An unknown target asks for nothing; an unknown current set with a known target is sent.
    if (!to || (from && *from == *to)) return {};
    return *to ? s_.smacs : s_.rmacs;
}

// Not every terminal's rc takes the character set back: it is set as it was at sc first.
void TerminalOutput::restore()
{
    // Needs saved_ to be set; callers check or assign it first.
    if (saved_->lineDrawing) setLineDrawing(*saved_->lineDrawing);
    out_ += s_.rc;
    // Marks before this point are now closed to finishAt: a save inserted ahead of this restore
    // would change the position it returns to.
    restoredUpTo_ = out_.size();
    row_ = saved_->row;
    col_ = saved_->col;
    pen_ = saved_->pen;
    lineDrawing_ = saved_->lineDrawing;
}

// Multiplexers repeat only a plain ASCII character (tmux 3.3a drops rep after any other), so
// nothing else is repeated, however the terminal's terminfo reads.
std::string TerminalOutput::repeatBytes(const std::string& character, int count) const
{
    const bool printableAscii = character.size() == 1 && character[0] >= 0x20 && character[0] <= 0x7E;
    if (!s_.repeatsLast || !printableAscii || count < 1) return {};
    std::string bytes = "\x1b[" + (count == 1 ? std::string() : std::to_string(count)) + "b";
    // Used only when shorter: 5 repeats take 4 bytes as "\x1b[5b", while 4 repeats tie and give an
    // empty string, as does a character that cannot be repeated.
    return bytes.size() < character.size() * static_cast<size_t>(count) ? bytes : std::string();
}

std::string TerminalOutput::sgrBytes(const std::optional<Pen>& from, const Pen& to) const
{
    // Bold, reverse and a set colour are turned off by a reset, which loses the rest, so
    // everything still wanted is sent again: from bold with colour 4 to plain with colour 4 gives
    // "0" and then the colour. An unknown pen also resets, and testing reset first below keeps an
    // empty from from being read.
    const bool reset = !from || (from->bold && !to.bold) || (from->reverse && !to.reverse) ||
                       (to.fg < 0 && from->fg >= 0) || (to.bg < 0 && from->bg >= 0);
    const bool bold = to.bold && (reset || !from->bold);
    const bool rev = to.reverse && (reset || !from->reverse);
    const bool fg = to.fg >= 0 && (reset || to.fg != from->fg);
    const bool bg = to.bg >= 0 && (reset || to.bg != from->bg);
    if (!s_.ansiSgr) {
        std::string out = reset ? s_.sgr0 : std::string();
        if (bold) out += s_.bold;
        if (rev) out += s_.rev;
        if (fg) out += param(s_.setaf, to.fg);
        if (bg) out += param(s_.setab, to.bg);
        return out;
    }
    std::vector<std::string> parts;
    if (reset) parts.emplace_back("0");
    if (bold) parts.emplace_back("1");
    if (rev) parts.emplace_back("7");
    if (fg) parts.push_back(sgrParameters(param(s_.setaf, to.fg)));
    if (bg) parts.push_back(sgrParameters(param(s_.setab, to.bg)));
    // No change must send nothing, as a sequence without parameters would be a reset.
    if (parts.empty()) return {};
    if (parts.size() == 1 && parts[0] == "0") return "\x1b[m";
    std::string out = "\x1b[";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    return out + "m";
}

void TerminalOutput::setPen(const Pen& pen)
{
    if (pen_ && *pen_ == pen) return;
    const bool fullReset = !s_.ansiSgr && (!pen_ || pen_->bold || pen_->reverse);
    out_ += sgrBytes(pen_, pen);
    pen_ = pen;
    if (fullReset) lineDrawing_.reset();   // sgr0 may hold the character set's reset
}

void TerminalOutput::setLineDrawing(bool on)
{
    if (lineDrawing_ && *lineDrawing_ == on) return;
    out_ += on ? s_.smacs : s_.rmacs;
    lineDrawing_ = on;
}

void TerminalOutput::text(const std::string& bytes, int width, int terminalCols)
{
    out_ += bytes;
    // width counts columns, not bytes. From an unknown position col_ can climb above -1 while row_
    // stays -1, which is why moveBytes checks both.
    col_ += width;
    if (col_ >= terminalCols) row_ = col_ = -1;   // wrap pending, or wrapped
}

void TerminalOutput::rawMovingCursor(const std::string& bytes)
{
    out_ += bytes;
    // The pen and character set stay as tracked, so the bytes passed here must not change them.
    row_ = col_ = -1;
}

void TerminalOutput::clearScreen()
{
    out_ += s_.clear;
    // terminfo's clear also homes the cursor, so the position is known even if it was not before.
    row_ = col_ = 0;
}

// Erasing leaves the cursor where it is, so no tracked state changes.
void TerminalOutput::eraseToEnd() { out_ += s_.el; }

void TerminalOutput::finishAt(int row, int col, const Mark& m)
{
    if (row == row_ && col == col_) return;
    const std::string move = moveBytes(row, col);
    // The position may already be saved in the terminal; then a restore is enough if it beats the
    // move.
    if (saved_ && saved_->row == row && saved_->col == col && s_.restoreTakesPen &&
        charsetBytes(lineDrawing_, saved_->lineDrawing).size() + s_.rc.size() < move.size()) {
        restore();
        return;
    }
    // The mark must lie within the buffer, not before the last restore, and name the target cell.
    // The save, the restore and any character set switch together must still be shorter than the
    // move.
    const bool back = m.at != std::string::npos && m.at <= out_.size() && m.at >= restoredUpTo_ && m.row == row &&
                      m.col == col && s_.restoreTakesPen &&
                      s_.sc.size() + s_.rc.size() + charsetBytes(lineDrawing_, m.lineDrawing).size() < move.size();
    if (!back) {
        moveTo(row, col);
        return;
    }
    // At the mark the cursor stood on the target cell with m's pen and character set, so those are
    // what the terminal will save there. This replaces the earlier saved_, as the terminal's save
    // does.
    out_.insert(m.at, s_.sc);
    saved_ = Saved{row, col, m.pen, m.lineDrawing};
    restore();
}

void TerminalOutput::flush(int fd)
{
    for (size_t done = 0; done < out_.size();) {
        const ssize_t n = write(fd, out_.data() + done, out_.size() - done);
        // An interrupted write is tried again from the same offset; a partial one advances done
        // and continues with the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor that is full is waited for without a time limit.
            pollfd ready{fd, POLLOUT, 0};
            if (poll(&ready, 1, -1) >= 0) continue;
        }
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    out_.clear();
    // Offsets start again at 0 with the empty buffer; the old limit would refuse new marks. saved_
    // stays, because the terminal keeps its saved cursor between writes.
    restoredUpTo_ = 0;
}
