// The frame renderer: a shadow of what the terminal shows, and the bytes that make it show the
// grid. Only the rows that changed go out, each by the terminal's insert or delete of
// characters where the rest of the row moves, runs of one character by rep, long blank runs by
// ech, a blank tail by el; the grid's scrolls are replayed by the terminal's own scrolling;
// the rows of a key's update go in the order of fewest bytes. It works from terminfo strings
// and the terminal's size as it is handed them and writes nothing: the caller sends output().
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "terminal/cell_encoding.hpp"
#include "terminal/console_backend.hpp"
#include "terminal/row_patch.hpp"
#include "terminal/terminal_output.hpp"

class FrameRenderer {
public:
    // cursorStyle: terminfo's Ss, nullptr when the terminal cannot choose a cursor shape.
    // strings must outlive the renderer.
    FrameRenderer(const OutputStrings& strings, const CellEncoding& encoding, const char* cursorStyle);

    // 16 or 8 colours, or 0: monochrome, each attribute drawn as colourless maps it.
    void setColours(int colors, const AttributeMap& colourless);
    Pen penFor(uint8_t attr) const;

    // The shadow is of a screen of these rows and columns.
    bool holds(int rows, int cols) const { return shadowRows_ == rows && shadowCols_ == cols; }
    // Clears the terminal in light grey on black; every row of the next draw goes out.
    void startFullRepaint(int rows, VioMode size);
    // The grid's pending scrolls by the terminal's own scrolling, where it can.
    void replayScrolls(const std::vector<ScrollOp>& scrolls, VioMode size);
    // The rows that differ from the shadow, the cursor placed and shaped.
    void draw(const ScreenGrid& grid, VioMode size);
    void showCursor(CursorShape shape);

    // Nothing is known of the terminal's screen: the next present draws it whole.
    void forgetScreen() { shadowRows_ = 0; }
    // Nor of its cursor; keepStyle false: the shape sent is undone by the caller.
    void forgetCursor(bool keepStyle);
    bool cursorStyleSent() const { return cursorStyleSent_; }

    TerminalOutput& output() { return *output_; }
    const CellEncoding& cellEncoding() const { return encoding_; }

private:
    struct RowDraw;
    struct Tail {
        bool useEl = false;
        int from = 0;   // el from here, when useEl
    };
    void scrollByRegion(TerminalOutput& out, const ScrollOp& op, int n, VioMode size) const;
    bool scrollByLines(TerminalOutput& out, const ScrollOp& op, int n, int rows) const;
    void drawRows(const ScreenGrid& grid, const std::vector<int>& rowOrder);
    void drawInShortestOrder(const ScreenGrid& grid, const std::vector<int>& order);
    bool rowChanged(const ScreenGrid& grid, int row);
    void drawRow(const ScreenGrid& grid, int row);
    RowPatch planPatch(RowDraw& d, const RowCells& was, const RowCells& want) const;
    void applyShift(RowDraw& d, const RowPatch& patch, const RowCells& was);
    // The columns that go out: the patch's, and the left half of each right half among them.
    void markRedrawn(RowDraw& d, const RowPatch& patch) const;
    Tail tailOf(const RowDraw& d) const;
    void rewriteGap(RowDraw& d, int c);
    int repeatRun(RowDraw& d, int c);
    int eraseRun(RowDraw& d, int c);
    void eraseTail(RowDraw& d, int from);
    // Takes the mark to come back to when the output stands at the cursor's final place.
    void markIfAtCursor();
    bool drawCell(const std::vector<Cell>& wanted, int row, int col);
    std::string cellBytes(const Cell& cell, int width, bool& lineDrawing, bool& fillRight) const;
    Cell* shadowRow(int row) { return &shadow_[static_cast<size_t>(row) * static_cast<size_t>(shadowCols_)]; }

    const OutputStrings& strings_;
    CellEncoding encoding_;
    const char* cursorStyle_ = nullptr;
    bool shifts_ = false;                 // the terminal inserts and deletes characters
    int colors_ = 0;
    AttributeMap colourless_ = identityAttributes();
    std::unique_ptr<TerminalOutput> output_;   // the update being composed, and what the terminal is in
    std::vector<Cell> shadow_;            // what the terminal shows, rows x its columns (the grid may be narrower)
    int shadowRows_ = 0, shadowCols_ = 0;
    VioMode size_{};                      // the terminal's, for the update being composed
    int cursorRow_ = 0, cursorCol_ = 0;   // where the update leaves the cursor
    TerminalOutput::Mark back_;           // where the update came by the cursor's final place
    bool cursorStyleSent_ = false;        // the terminal has a shape of ours to undo
    int shownCursor_ = -1;                // a CursorShape, -1 when unknown
};
