// The commands the row editor hands to the command loop, with their historical numbers.
#pragma once

enum class CommandCode : int {
    None = 0,   // no key has ended editing yet
    CursorUp = 1,
    CursorDown = 2,
    PageUp = 3,
    PageDown = 4,
    Enter = 5,
    Help = 6,
    Save = 7,
    FirstEntry = 8,
    LastEntry = 9,
    TopOfScreen = 10,
    BottomOfScreen = 11,
    PreviousEmpty = 12,
    NextEmpty = 13,
    CopyRow = 20,
    CutRow = 21,
    PasteRow = 22,
    Search = 23,
    SearchAgain = 24,
    ChangeDrive = 25,
    DeleteLine = 26,
    Reread = 27,
    ViewFile = 28,
    EditFile = 29,
    Shell = 30,
    SaveSetup = 31,
    DeleteFile = 32,
    Undo = 33,        // Ctrl-Z: the latest change to a description taken back
    Redo = 35,        // Ctrl-Y: the latest change taken back brought again
    ChoosePage = 34,  // Alt-T: the code page DESCRIPT.ION is read in
    TakeFileIdDiz = 36,   // Alt-Z: the archive's FILE_ID.DIZ as its description
    TakeAttributeTexts = 37,   // Alt-G: the user.xdg.comment texts /X shows, as descriptions
    CopyFile = 38,    // F5: the file copied with its description
    MoveFile = 39,    // F6: the file renamed or moved with its description
    PointRow = 40,    // a click on another entry's row: pointedRow says where
    WheelUp = 41,
    WheelDown = 42,
    Exit = 99,
};
