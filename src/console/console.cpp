#include "console/console.h"

#include "runtime/ending.h"

namespace devuva {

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
    // The line keeps the characters erased last, so Ctrl-D and Ctrl-F can
    // bring them back: `filled` marks how far the buffer still holds them.
    // A pending scan code is left where it is, for the next GetKey.
    char buffer[kLineCapacity];
    std::size_t length = 0;
    std::size_t filled = 0;
    auto erase = [&] {
        Put(8);
        Put(' ');
        Put(8);
        --length;
    };
    auto recall = [&] {
        Put(static_cast<uint8_t>(buffer[length]));
        ++length;
    };
    while (true) {
        const Key key = NextKey();
        switch (key.code) {
            case 0:
                break;  // a key without a character code
            case 13:
                Put(13);
                Put(10);
                AfterWrite();
                {
                    ShortText line;
                    line.Assign(std::string_view(buffer, length));
                    return line;
                }
            case 8:   // Backspace
            case 19:  // Ctrl-S
                if (length > 0) erase();
                break;
            case 27:  // Esc
            case 1:   // Ctrl-A
                while (length > 0)
                    erase();
                break;
            case 4:  // Ctrl-D
                if (length < filled) recall();
                break;
            case 6:  // Ctrl-F
                while (length < filled)
                    recall();
                break;
            default:
                if (key.code < 32 || length == kLineCapacity) break;
                buffer[length++] = static_cast<char>(key.code);
                if (length > filled) filled = length;
                Put(key.code);
                break;
        }
        AfterWrite();
    }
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
