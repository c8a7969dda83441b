#include "game/MenuScreens.h"

#include "app/CommandTable.h"
#include "board/Board.h"
#include "game/Catalogues.h"
#include "game/GameFlow.h"
#include "game/GameScreens.h"
#include "markup/Init.h"
#include "platform/Input.h"
#include "sound/MusicPlayer.h"

MenuScreens::MenuScreens(GameFlow& flow, Board& board, YMusicPlayer& music)
    : flow_(flow), board_(board), music_(music) {}

void MenuScreens::bind(CommandTable& table) {
    // The board's commands: keys run them as they are, menu items and then resume.
    table.bind("toggleHint", [this] { flow_.hint(false); });
    table.bind("shuffle", [this] { flow_.shuffle(); });
    table.bind("undo", [this] { board_.undo(); });
    table.bind("redo", [this] { board_.redo(); });
    table.bind("autoPlay", [this] { board_.toggleAutoPlay(); });
    table.bind("dealAgain", [this] {
        music_.nextTrack();
        flow_.startNewDealPending();
    });
    table.bind("inGameMenu", [this] { flow_.showScreen(kScreenInGameMenu); });
    table.bindKey(vk::Escape, "inGameMenu");
    table.bindKey(vk::F1, "toggleHint");
    table.bindKey(vk::F2, "undo");
    table.bindKey(vk::F3, "redo");
    table.bindKey(vk::F5, "dealAgain");
    table.bindKey(vk::F6, "autoPlay");
    table.bindKey(vk::F7, "shuffle");
    // The arrow keys turn the heap about the screen's axes by three degrees a press.
    constexpr float kArrowTurn = kPi / 60.0f;
    struct Turn {
        int key;
        const char* command;
        Vec3 axis;
        float angle;
    };
    for (const Turn& turn :
         {Turn{vk::Left, "turnLeft", Vec3(0, 1, 0), kArrowTurn},
          Turn{vk::Right, "turnRight", Vec3(0, 1, 0), -kArrowTurn}, Turn{vk::Up, "turnUp", Vec3(1, 0, 0), kArrowTurn},
          Turn{vk::Down, "turnDown", Vec3(1, 0, 0), -kArrowTurn}}) {
        table.bind(turn.command, [this, turn] { flow_.turnView(Mat4::rotationAxis(turn.axis, turn.angle)); });
        table.bindKey(turn.key, turn.command);
    }

    auto thenResume = [this, &table](const char* command) {
        return [this, &table, command] {
            table.run(command);
            flow_.resume();
        };
    };
    table.bind("onMainMenu", [this] { flow_.showScreen(kScreenMainMenu); });
    table.bind("onContinue", [this] { flow_.resume(); });
    // The menu's "Show a pair" moves the hint on, where F1 toggles it.
    table.bind("onHint", [this] {
        flow_.hint(true);
        flow_.resume();
    });
    table.bind("onShuffle", thenResume("shuffle"));
    table.bind("onUndo", thenResume("undo"));
    table.bind("onRedo", thenResume("redo"));
    table.bind("onAutoPlay", thenResume("autoPlay"));
    // From a menu, a new deal takes over the tileset chosen on the new-game screen first.
    table.bind("onRestart", [this, &table] {
        flow_.takeOverChosenTileset();
        table.run("dealAgain");
    });
    table.bind("onNextGame", [this, &table] {
        chooseNextLayout(gInit());
        flow_.takeOverChosenTileset();
        table.run("dealAgain");
    });
    table.bind("onInfo1", [this] { flow_.showScreen(kScreenInfo1); });
    table.bind("onInfo2", [this] { flow_.showScreen(kScreenInfo2); });
    table.bind("onInfo3", [this] { flow_.showScreen(kScreenInfo3); });
}
