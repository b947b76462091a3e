/*
 * Turns the argument list into a TCommandLine: options come first, and what remains becomes the
 * game arguments. One index walks the list, and an option with a value moves it one further
 * through TakeValue. The first error ends parsing with false and a message, leaving the options
 * read so far in the result.
 */
#include "startup/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool ParseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at the x and fails. Leading blanks and a sign
    // are accepted by strtoll.
    if (errno != 0 || *end != '\0') return false;
    value = v;
    return true;
}

// Options that take a value: the value is the next argument.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value,
               std::string& error) {
    if (i + 1 >= args.size()) {
        error = "option " + args[i] + " needs a value";
        return false;
    }
    // Whatever comes next is taken, even if it looks like an option: "--input --help" reads from a
    // file named --help.
    value = args[++i];
    return true;
}

} // namespace

const char* UsageText() {
    return "Usage: runvessa [OPTION ...] [--] [GAME FILE PATH ...]\n"
           "Plays a game file. Without a path, game.vlk beside the program.\n"
           "\n"
           "  --headless          no window and no sound device; virtual time\n"
           "  --steps N           end the game after step N\n"
           "  --seed N            seed the random generator with N\n"
           "  --input FILE        scripted input, one event a line\n"
           "  --dump-state FILE   write the state as JSON when the step loop ends\n"
           "  --screenshot FILE   write the last presented frame as PNG when the step loop ends\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

// Parsing starts at element 0, so args must not include the program name. For "--steps 5 a.vlk"
// the loop stops at index 2 with steps 5, and a.vlk becomes the only game argument. A repeated
// option keeps its last value.
bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& out, std::string& error) {
    out = TCommandLine();
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Skips the marker itself, so a game path that begins with two dashes can follow it.
            ++i;
            break;
        }
        // With position 0 rfind tests only the start of the text. An argument such as "-x" is no
        // option and ends them.
        if (a.rfind("--", 0) != 0) break;
        std::string value;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--steps") {
            if (!TakeValue(args, i, value, error)) return false;
            if (!ParseInteger(value, out.steps) || out.steps < 1) {
                error = "--steps needs a whole number of at least 1, not \"" + value + "\"";
                return false;
            }
        } else if (a == "--seed") {
            if (!TakeValue(args, i, value, error)) return false;
            int64_t seed;
            if (!ParseInteger(value, seed)) {
                error = "--seed needs a whole number, not \"" + value + "\"";
                return false;
            }
            // Set only after the whole text parsed; negative seeds are allowed.
            out.seed = seed;
        } else if (a == "--input") {
            if (!TakeValue(args, i, out.input_file, error)) return false;
        } else if (a == "--dump-state") {
            if (!TakeValue(args, i, out.dump_file, error)) return false;
        } else if (a == "--screenshot") {
            if (!TakeValue(args, i, out.screenshot_file, error)) return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    out.game_args.assign(args.begin() + long(i), args.end());
    return true;
}
