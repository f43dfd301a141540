// A script that plays the game: one command a line, '#' starts a comment, blank lines are
// skipped.
//   press X Y | move X Y | release X Y   the pointer at world point X Y
//   wait N                               N frames pass
//   wait Ts                              T seconds of game time pass (whole frames, rounded up)
//   screenshot PATH                      a capture of the next frame; the next line
//                                        runs in the frame after it
//   quit                                 the next frame is the last
// The whole text is read before the run begins, so a bad line stops it before anything
// happens. The game adds commands of its own with AddCommand ("drag SLOT X Y").
//
// Running: before every frame the main loop calls BeforeFrame, which runs the commands in
// turn until one has to wait. A command's action is called before each frame, starting
// with the one where its turn comes, until it answers done; so one command can spread its
// work over frames (a drag: a press, a move a frame, a release).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Backend;
class Scene;
}  // namespace engine

namespace app {

class Script {
public:
    enum class Pointer { Down, Move, Up };
    // Hands a pointer event (screen pixels, origin bottom-left) to the back end.
    using PointerSink = std::function<void(Pointer, engine::Vector2 screen)>;
    using Arguments = std::vector<std::string>;
    // Called before each frame, from the one where its turn comes, until it answers true.
    using Action = std::function<bool(Script&)>;
    // Reads a line's arguments (without the command's name); an empty action, with the
    // reason in *error, when they do not read.
    using Parser = std::function<Action(const Arguments&, std::string* error)>;

    // Knows the built-in commands.
    Script();

    // Adds a command, or replaces one of the same name.
    void AddCommand(std::string name, Parser parser);

    // False with "script FILE:LINE: reason" (or "script FILE: reason") in *error.
    bool Load(const std::filesystem::path& file, std::string* error);
    bool Parse(std::string_view text, std::string_view sourceName, std::string* error);

    // Without one, pointer commands are skipped with a warning.
    void SetPointerSink(PointerSink sink) { pointerSink_ = std::move(sink); }
    // The back end's injection functions, or none when it has none.
    static PointerSink SinkFor(engine::Backend& backend);

    // Runs the commands that are due before the scene's next frame.
    void BeforeFrame(engine::Scene& scene);
    bool quitRequested() const { return quitRequested_; }
    bool finished() const { return next_ >= steps_.size(); }
    std::size_t commandCount() const { return steps_.size(); }

    // For actions: the scene being run, and the pointer at a world point.
    engine::Scene& scene() const { return *scene_; }
    void Press(engine::Vector2 world) { SendPointer(Pointer::Down, world); }
    void Move(engine::Vector2 world) { SendPointer(Pointer::Move, world); }
    void Release(engine::Vector2 world) { SendPointer(Pointer::Up, world); }
    void RequestQuit() { quitRequested_ = true; }
    // "script FILE:LINE" of the running command, for warnings.
    std::string Where() const;

    // For parsers: the reason goes to *error when the text does not read.
    static bool ExpectArgumentCount(const Arguments& arguments, std::size_t count, std::string_view usage,
                                    std::string* error);
    static std::optional<float> ReadNumber(const std::string& text, std::string_view what, std::string* error);
    static std::optional<int> ReadWholeNumber(const std::string& text, std::string_view what, std::string* error);

private:
    struct Step {
        int line = 0;
        Action action;
    };

    void AddBuiltInCommands();
    void SendPointer(Pointer pointer, engine::Vector2 world);

    std::map<std::string, Parser, std::less<>> commands_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::string sourceName_;
    engine::Scene* scene_ = nullptr;
    PointerSink pointerSink_;
    bool quitRequested_ = false;
};

}  // namespace app
