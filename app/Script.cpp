/*
 * Reads a script into a list of steps and plays them against the running scene. Parse looks each
 * line's first word up in the command table and lets that command's parser build an action, so
 * commands must be added before a script is parsed. BeforeFrame then calls the current action:
 * true moves on to the next step within the same frame, false keeps the step for the next frame.
 * Actions hold their own progress, and pointer actions go through SendPointer, which needs a sink
 * and a main camera.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "engine/TextFile.h"
#include "engine/backend/EventQueue.h"

namespace app {

namespace {

// Sums of 1/60 steps drift a hair below the exact total; a wait must not take an extra
// frame for it.
constexpr double kTimeSlack = 1e-9;
// Far beyond any hand-written script; a generated soak script of this size still reads in
// a blink.
constexpr std::size_t kMaxScriptBytes = 16U * 1024U * 1024U;

// Returns false whatever happens, so that a caller can report and fail in one statement; with a
// null error the message is dropped.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// Any white space separates words, so tabs, indentation and the carriage return of a Windows line
// ending vanish here.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        words.push_back(std::move(word));
    }
    return words;
}

// The cut is made at the first # even inside a word, so no argument, such as a screenshot path,
// can contain one.
std::string_view WithoutComment(std::string_view line) {
    const std::size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// The sink keeps a reference to the back end, which must therefore outlive it.
Script::PointerSink InjectInto(engine::EventQueue& backend) {
    return [&backend](Script::Pointer pointer, engine::Vector2 screen) {
        switch (pointer) {
            case Script::Pointer::Down: backend.InjectMouseDown(screen); break;
            case Script::Pointer::Move: backend.InjectMouseMove(screen); break;
            case Script::Pointer::Up: backend.InjectMouseUp(screen); break;
        }
    };
}

// One parser maker serves press, move and release; send is the Script member function that the
// finished action calls.
Script::Parser PointerCommand(std::string name, void (Script::*send)(engine::Vector2)) {
    return [name = std::move(name), send](const Script::Arguments& arguments, std::string* error) -> Script::Action {
        if (!Script::ExpectArgumentCount(arguments, 2, name + " X Y", error)) {
            return {};
        }
        const std::optional<float> x = Script::ReadNumber(arguments[0], name + ": X", error);
        const std::optional<float> y = x ? Script::ReadNumber(arguments[1], name + ": Y", error) : std::nullopt;
        if (!y) {
            return {};
        }
        const engine::Vector2 world{*x, *y};
        // A pointer line has a frame to itself: a press followed by a move reaches the game
        // as a press where the press was, then a move, as a finger would.
        return [send, world, sent = false](Script& script) mutable {
            if (sent) {
                return true;
            }
            (script.*send)(world);
            // Set even when SendPointer only logged a warning, so a skipped pointer line still
            // takes its frame and the timing of later lines does not change.
            sent = true;
            return false;
        };
    };
}

// "wait 2" returns false twice and true on the third call, so two frames pass; "wait 0" ends in
// the frame it starts.
Script::Action WaitFrames(int frames) {
    return [remaining = frames](Script&) mutable {
        if (remaining == 0) {
            return true;
        }
        --remaining;
        return false;
    };
}

Script::Action WaitSeconds(double seconds) {
    return [seconds, until = std::optional<double>()](Script& script) mutable {
        const double now = script.scene().time().time;
        // The end time is fixed on the first call, not when the script is read, so the wait counts
        // from the moment the script reaches this line. With steps of 1/60 s, "wait 0.5s" lets 30
        // frames pass.
        if (!until) {
            until = now + seconds;
        }
        return now + kTimeSlack >= *until;
    };
}

Script::Action ParseWait(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 1, "wait N  or  wait SECONDSs", error)) {
        return {};
    }
    const std::string& amount = arguments[0];
    // A lone "s" has no number before it and falls through to the frame count, which rejects it.
    // "1.5" without the s is rejected there too, as frames are whole.
    if (amount.size() > 1 && amount.back() == 's') {
        const std::optional<float> seconds = Script::ReadNumber(amount.substr(0, amount.size() - 1), "wait", error);
        if (!seconds) {
            return {};
        }
        if (*seconds < 0.0F) {
            Fail(error, "wait: the time must not be negative, not \"" + amount + "\"");
            return {};
        }
        return WaitSeconds(*seconds);
    }
    const std::optional<int> frames = Script::ReadWholeNumber(amount, "wait: the frame count", error);
    if (!frames) {
        return {};
    }
    // WaitFrames counts down and stops only at exactly 0, so a negative count must not reach it.
    if (*frames < 0) {
        Fail(error, "wait: the frame count must not be negative, not \"" + amount + "\"");
        return {};
    }
    return WaitFrames(*frames);
}

Script::Action ParseScreenshot(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 1, "screenshot PATH", error)) {
        return {};
    }
    std::filesystem::path path = arguments[0];
    // Done one frame later, once the frame it asked for is drawn and captured: the lines that
    // follow change only later frames, never the picture.
    return [path = std::move(path), asked = false](Script&) mutable {
        // Because the step ends a frame after it asked, a quit on the next line cannot stop the
        // script before the captured frame has been drawn.
        if (asked) {
            return true;
        }
        engine::ScreenCapture::CaptureScreenshot(path);
        asked = true;
        return false;
    };
}

Script::Action ParseQuit(const Script::Arguments& arguments, std::string* error) {
    if (!Script::ExpectArgumentCount(arguments, 0, "quit", error)) {
        return {};
    }
    return [](Script& script) {
        script.RequestQuit();
        return true;
    };
}

}  // namespace

Script::Script() { AddBuiltInCommands(); }

void Script::AddBuiltInCommands() {
    AddCommand("press", PointerCommand("press", &Script::Press));
    AddCommand("move", PointerCommand("move", &Script::Move));
    AddCommand("release", PointerCommand("release", &Script::Release));
    AddCommand("wait", ParseWait);
    AddCommand("screenshot", ParseScreenshot);
    AddCommand("quit", ParseQuit);
}

// Adding a name that is already in the table replaces its parser, built-in commands included.
void Script::AddCommand(std::string name, Parser parser) { commands_[std::move(name)] = std::move(parser); }

// Only reading problems are worded here; errors inside the script come from Parse with the file
// name and line.
bool Script::Load(const std::filesystem::path& file, std::string* error) {
    std::string reason;
    const std::optional<std::string> text = engine::ReadTextFile(file, kMaxScriptBytes, &reason);
    if (!text) {
        return Fail(error, "script " + file.string() + ": cannot be read (" + reason + ")");
    }
    return Parse(*text, file.string(), error);
}

// All or nothing: the old steps and position are dropped first, and one bad line empties the list
// again, so a script never runs in part. Text with no commands is a success with no steps.
bool Script::Parse(std::string_view text, std::string_view sourceName, std::string* error) {
    steps_.clear();
    next_ = 0;
    quitRequested_ = false;
    sourceName_ = std::string(sourceName);
    int lineNumber = 0;
    for (std::size_t start = 0; start <= text.size(); ++lineNumber) {
        // With no newline left, find gives npos and the minimum picks the end of the text. Start
        // then becomes size + 1, which ends the loop; text that ends in a newline yields one more
        // empty line, which is skipped.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string> words = Words(WithoutComment(text.substr(start, end - start)));
        start = end + 1;
        // The loop header still counts a skipped line, so the numbers in messages match the file,
        // blank and comment lines included.
        if (words.empty()) {
            continue;
        }
        std::string reason;
        const auto command = commands_.find(words.front());
        Action action;
        if (command == commands_.end()) {
            reason = "unknown command \"" + words.front() + "\"";
        } else {
            action = command->second(Arguments(words.begin() + 1, words.end()), &reason);
        }
        // An empty action is how a parser reports failure, and reason holds its message; an
        // unknown command arrives here the same way.
        if (!action) {
            steps_.clear();
            return Fail(error, "script " + sourceName_ + ":" + std::to_string(lineNumber + 1) + ": " + reason);
        }
        steps_.push_back({lineNumber + 1, std::move(action)});
    }
    return true;
}

// An empty sink is a valid answer for a back end without an event queue: SendPointer tests for it
// and warns.
Script::PointerSink Script::SinkFor(engine::Backend& backend) {
    if (auto* queue = dynamic_cast<engine::EventQueue*>(&backend)) {
        return InjectInto(*queue);
    }
    return {};
}

// Runs as many steps as finish at once, then stops at the first that needs another frame. next_
// moves only after a step returns true, so Where names the right line while an action runs. A
// requested quit stops the loop even with steps left.
void Script::BeforeFrame(engine::Scene& scene) {
    scene_ = &scene;
    while (!finished() && !quitRequested_) {
        if (!steps_[next_].action(*this)) {
            return;
        }
        ++next_;
    }
}

std::string Script::Where() const {
    // Once all steps are done there is no current line, and 0 is given.
    const int line = next_ < steps_.size() ? steps_[next_].line : 0;
    return "script " + sourceName_ + ":" + std::to_string(line);
}

// The point is converted when it is sent, so a world position follows the camera as it is in that
// frame. A missing sink or camera costs a warning and the event, not the rest of the script.
void Script::SendPointer(Pointer pointer, engine::Vector2 world) {
    if (!pointerSink_) {
        engine::Debug::LogWarning(Where() + ": this back end takes no injected pointer events; line skipped");
        return;
    }
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        engine::Debug::LogWarning(Where() + ": no camera to place the pointer with; line skipped");
        return;
    }
    pointerSink_(pointer, camera->WorldToScreenPoint(engine::Vector3(world)).xy());
}

bool Script::ExpectArgumentCount(const Arguments& arguments, std::size_t count, std::string_view usage,
                                 std::string* error) {
    if (arguments.size() == count) {
        return true;
    }
    // The command's name is the usage text up to its first blank, or all of it, as for "quit". One
    // argument to press gives "press takes 2 arguments (press X Y), not 1".
    const std::string name(usage.substr(0, usage.find(' ')));
    return Fail(error, name + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments") + " (" +
                           std::string(usage) + "), not " + std::to_string(arguments.size()));
}

std::optional<float> Script::ReadNumber(const std::string& text, std::string_view what, std::string* error) {
    float value = 0.0F;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so end must be the end of the text or
    // "1.5x" would pass as 1.5. It also accepts "inf" and "nan", which the last test refuses.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        Fail(error, std::string(what) + " must be a number, not \"" + text + "\"");
        return std::nullopt;
    }
    return value;
}

std::optional<int> Script::ReadWholeNumber(const std::string& text, std::string_view what, std::string* error) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "2.5" stops at the point and is refused, and a number too large for an int sets ec instead
    // of wrapping round.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        Fail(error, std::string(what) + " must be a whole number, not \"" + text + "\"");
        return std::nullopt;
    }
    return value;
}

}  // namespace app
