// Keys, tilt and the game pad, as a player uses them.

#include "platform/core/Shared.h"
#include "platform/input/Input.h"
#include "playtest/Features.h"
#include "playtest/Playtest.h"

namespace bly {

// These verbs only hand input to the shared Input; apart from `key`, none of them runs a frame, so
// a script has to let frames pass itself before the game can react.
void AddInputVerbs(Playtest& playtest) {
    Shared<Input>().PauseOnFocusLoss = false;  // A script plays on whatever the desktop does.

    const auto keyDown = [](const std::string& name) {
        if (!Shared<Input>().InjectKeyDown(name)) throw ScriptFailure("no key is called \"" + name + "\"");
    };
    playtest.AddVerb("keydown", [keyDown](const Arguments& args) { keyDown(args.Word(0)); });
    playtest.AddVerb("keyup", [](const Arguments& args) { Shared<Input>().InjectKeyUp(args.Word(0)); });
    // Press and release each get a frame of their own, so the game can see the key down before it
    // goes up, and the release is behind it when the next line runs.
    playtest.AddVerb("key", [keyDown, &playtest](const Arguments& args) {
        keyDown(args.Word(0));
        playtest.Frame();
        Shared<Input>().InjectKeyUp(args.Word(0));
        playtest.Frame();
    });
    // Beyond full tilt the number is cut off: 1.5 becomes 1.
    playtest.AddVerb("tilt", [](const Arguments& args) { Shared<Input>().InjectTilt(Clamp(args.Number(0), -1, 1)); });
    playtest.AddVerb("pad", [](const Arguments& args) {
        if (!Shared<Input>().InjectPad(args.Word(0), args.Number(1)))
            throw ScriptFailure("a pad has no control \"" + args.Word(0) + "\"");
    });
}

}  // namespace bly
