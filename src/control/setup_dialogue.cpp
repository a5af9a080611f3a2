#include "control/setup_dialogue.h"

#include "control/screen_control.h"
#include "record/record.h"

namespace devuva {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kAnotherKey = ' ';  // what a live run answered in advance stands for

// Asked for a replay: a record that cannot be opened is reported on row 7 and
// turns the run into a live one in mode 0.
void CheckRecording(SaverState& state, Record& record, Console& console,
                    std::string_view recordShown) {
    if (TryOpenRecord(record) != 0) {
        console.MoveCursor(3, 7);
        console.WriteLine(MissingRecordNotice(recordShown));
        state.colouring.colourMode = 0;
        state.replaying = false;
        return;
    }
    OpenRecord(record);
}

void ShowTitle(Console& console) {
    console.ClearScreen();
    console.WriteLine("Sporic v textovem rezimu");
    console.WriteText("0 - Konec; Pro mody 0 a 3 plati: +/-  zmena barvy");
}

void AskMode(SaverState& state, Console& console, const Preset& preset) {
    console.MoveCursor(3, 5);
    console.WriteText("Urcete mod (0,1,2,3) > ");
    // Only "0" to "3" end the loop, as characters or as the scan code of a
    // key without one (Alt+B, Alt+N, Alt+M); the rest are taken silently.
    do {
        state.lastKey = preset.mode ? static_cast<uint8_t>('0' + *preset.mode) : console.GetKey();
        state.colouring.colourMode = static_cast<uint8_t>(state.lastKey - '0');
    } while (state.colouring.colourMode >= 4);
    console.WriteChar(state.lastKey);
}

void AskReplay(SaverState& state, Record& record, Console& console, const Preset& preset,
               std::string_view recordShown) {
    console.MoveCursor(3, 6);
    console.WriteText("Pokud chcete zopakovat ulozeny zaznam, stisknete Enter");
    state.lastKey = preset.replay ? (*preset.replay ? kEnter : kAnotherKey) : console.GetKey();
    if (state.lastKey == kEnter) {
        state.replaying = true;
        CheckRecording(state, record, console, recordShown);
    }
}

// Whatever came is echoed; a control code acts on the cursor. A message
// given in advance is answered with "?", the key this prompt names for one.
void AskItem(SaverState& state, Console& console, const Preset& preset) {
    console.MoveCursor(3, 8);
    console.WriteText("Co chcete zobrazovat? (0 - 'X', ? - 'Vasi zpravu') > ");
    switch (preset.item) {
        case Preset::Item::kCross:
            state.lastKey = '0';
            break;
        case Preset::Item::kText:
            state.lastKey = '?';
            break;
        case Preset::Item::kAsk:
            state.lastKey = console.GetKey();
            break;
    }
    console.WriteChar(state.lastKey);
}

void AskText(SaverState& state, Console& console, const Preset& preset) {
    console.MoveCursor(3, 9);
    console.WriteText("Napiste Vas text > ");
    if (preset.item == Preset::Item::kText) {
        // As the line input echoes a typed line ended with Enter.
        console.WriteLine(preset.text);
        state.shownText.Assign(preset.text);
    } else {
        state.shownText = console.ReadLine();
    }
}

}  // namespace

std::string MissingRecordNotice(std::string_view recordShown) {
    if (recordShown.empty()) return "Soubor DEVUVA.POS neexistuje!                             ";
    constexpr std::string_view kBefore = "Soubor ", kAfter = " neexistuje!";
    constexpr std::size_t kLongest = 78 - 3 + 1;  // columns 3 to 78
    constexpr std::size_t kNameRoom = kLongest - kBefore.size() - kAfter.size();
    if (recordShown.size() > kNameRoom) recordShown.remove_prefix(recordShown.size() - kNameRoom);
    std::string notice(kBefore);
    notice.append(recordShown).append(kAfter);
    return notice;
}

void RunSetupDialogue(SaverState& state, Record& record, Console& console, const Preset& preset,
                      std::string_view recordShown) {
    ShowTitle(console);
    AskMode(state, console, preset);
    AskReplay(state, record, console, preset, recordShown);
    AskItem(state, console, preset);
    if (state.lastKey == '0') {
        state.shownText.Assign("X");
    } else {
        AskText(state, console, preset);
    }
    console.ClearScreen();
    HideCursor(console);
}

}  // namespace devuva
