#include "console/console.h"

#include "runtime/ending.h"

namespace devuva {

namespace {

// The line being typed. It keeps the characters erased last, so Ctrl-D and
// Ctrl-F can bring them back: `filled` marks how far the buffer still holds
// them.
struct EditedLine {
    char buffer[Console::kLineCapacity];
    std::size_t length = 0;
    std::size_t filled = 0;
};

template <typename Echo>
void EraseOne(EditedLine& line, const Echo& echo) {
    echo(8);
    echo(' ');
    echo(8);
    --line.length;
}

template <typename Echo>
void RecallOne(EditedLine& line, const Echo& echo) {
    echo(static_cast<uint8_t>(line.buffer[line.length]));
    ++line.length;
}

// One key's change to the line, echoed as it is made. A key without a
// character code, and any other control code, changes nothing.
template <typename Echo>
void Edit(EditedLine& line, uint8_t code, const Echo& echo) {
    switch (code) {
        case 8:   // Backspace
        case 19:  // Ctrl-S
            if (line.length > 0) EraseOne(line, echo);
            break;
        case 27:  // Esc
        case 1:   // Ctrl-A
            while (line.length > 0)
                EraseOne(line, echo);
            break;
        case 4:  // Ctrl-D
            if (line.length < line.filled) RecallOne(line, echo);
            break;
        case 6:  // Ctrl-F
            while (line.length < line.filled)
                RecallOne(line, echo);
            break;
        default:
            if (code < 32 || line.length == Console::kLineCapacity) break;
            line.buffer[line.length++] = static_cast<char>(code);
            if (line.length > line.filled) line.filled = line.length;
            echo(code);
            break;
    }
}

}  // namespace

void Console::Put(uint8_t code) {
    if (screen_.Put(code)) device_.Bell();
}

void Console::AfterWrite() {
    if (keyboard_.BreakRequested()) ActOnBreak();
}

void Console::WriteText(std::string_view text) {
    for (char c : text)
        Put(static_cast<uint8_t>(c));
    AfterWrite();
}

void Console::KeepTrail(uint32_t frames) {
    trail_.Keep(frames, static_cast<int>(screen_.AllCells().size()));
    screen_.KeepTrail(&trail_);
}

void Console::WriteTrailed(std::string_view text) {
    trail_.SetJoining(true);
    for (char c : text)
        Put(static_cast<uint8_t>(c));
    trail_.SetJoining(false);
    AfterWrite();
}

void Console::WriteChar(uint8_t code) {
    Put(code);
    AfterWrite();
}

// The digits by hand: the panel writes numbers every frame, and the C
// library's formatting costs more than the rest of the panel.
void Console::WriteNumber(int64_t value) {
    char digits[24];
    char* at = digits + sizeof digits;
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    WriteText(std::string_view(at, static_cast<std::size_t>(digits + sizeof digits - at)));
}

void Console::WriteLine(std::string_view text) {
    for (char c : text)
        Put(static_cast<uint8_t>(c));
    Put(13);
    Put(10);
    AfterWrite();
}

bool Console::KeyWaiting() {
    if (keyboard_.ScanPending() || !keyboard_.Empty()) return true;
    device_.Poll(keyboard_);
    return !keyboard_.Empty();
}

void Console::CheckBreak() {
    device_.Poll(keyboard_);
    if (keyboard_.BreakRequested()) ActOnBreak();
}

Key Console::NextKey() {
    Key key;
    while (true) {
        if (keyboard_.BreakRequested()) ActOnBreak();
        if (keyboard_.Pop(key)) return key;
        device_.WaitForInput(screen_, keyboard_);
    }
}

uint8_t Console::GetKey() {
    if (keyboard_.BreakRequested()) ActOnBreak();
    if (keyboard_.ScanPending()) return keyboard_.TakeScan();
    const Key key = NextKey();
    if (key.code == 0) keyboard_.KeepScan(key.scan);
    return key.code;
}

ShortText Console::ReadLine() {
    // A pending scan code is left where it is, for the next GetKey.
    EditedLine line;
    const auto echo = [this](uint8_t code) { Put(code); };
    for (Key key = NextKey(); key.code != 13; key = NextKey()) {
        Edit(line, key.code, echo);
        AfterWrite();
    }
    WriteLine({});
    ShortText text;
    text.Assign(std::string_view(line.buffer, line.length));
    return text;
}

void Console::EndProgram(int status) {
    device_.Show(screen_);
    throw Ending::Normal(status);
}

void Console::ActOnBreak() {
    keyboard_.ClearBreak();
    keyboard_.Flush();
    Put('^');
    Put('C');
    Put(13);
    Put(10);
    device_.Show(screen_);
    throw Ending::Break(Ending::Cause::kBreakTyped);
}

}  // namespace devuva
