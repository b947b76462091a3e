#include "script/TokenClass.h"

#include <array>
#include <string_view>

#include "script/ConstantUnit.h"
#include "script/FunctionUnit.h"
#include "script/VariableUnit.h"

namespace {

struct Spelling {
    std::string_view text;
    int kind;
};

// Keywords in the order they are matched.
constexpr std::array<Spelling, 17> kKeywords = {{
    {"begin", tk::Begin},
    {"end", tk::End},
    {"if", tk::If},
    {"then", tk::Then},
    {"else", tk::Else},
    {"while", tk::While},
    {"do", tk::Do},
    {"for", tk::For},
    {"forall", tk::Forall},
    {"forallinstances", tk::ForallInstances},
    {"with", tk::With},
    {"until", tk::Until},
    {"repeat", tk::Repeat},
    {"exit", tk::Exit},
    {"and", tk::And},
    {"or", tk::Or},
    {"not", tk::Not},
}};

// Two-character operators, tested before the single characters, in this order.
constexpr std::array<Spelling, 12> kPairOperators = {{
    {":=", tk::Assign},
    {"+=", tk::AddAssign},
    {"-=", tk::SubAssign},
    {"*=", tk::MulAssign},
    {"/=", tk::DivAssign},
    {"&&", tk::And},
    {"||", tk::Or},
    {"<=", tk::LessEqual},
    {"==", tk::Equal},
    {"!=", tk::NotEqual},
    {"<>", tk::NotEqual},
    {">=", tk::GreaterEqual},
}};

constexpr std::array<Spelling, 17> kSingleOperators = {{
    {"!", tk::Not},
    {"(", tk::OpenParen},
    {")", tk::CloseParen},
    {"*", tk::Times},
    {"+", tk::Plus},
    {",", tk::Comma},
    {"-", tk::Minus},
    {".", tk::Dot},
    {"/", tk::Divide},
    {";", tk::Semicolon},
    {"<", tk::Less},
    {"=", tk::Assign},
    {">", tk::Greater},
    {"[", tk::OpenBracket},
    {"]", tk::CloseBracket},
    {"{", tk::Begin},
    {"}", tk::End},
}};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}

std::string ShortName(std::string_view word) {
    return std::string(word.substr(0, kTokenNameLength));
}

// Reads the text with 1-based positions, as the error locations count them.
class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text), n_(static_cast<int>(text.size())) {}

    // Produces the next token; the end token is the last one.
    CToken Next() {
        SkipBlanksAndComments();
        if (i_ > n_) return EndToken();
        char c = At(i_);
        if (IsLetter(c)) return Word();
        if (IsDigit(c)) return Number();
        if (c == '\'' || c == '"') return String();
        return Operator();
    }

private:
    char At(int i) const { return text_[static_cast<size_t>(i - 1)]; }

    void SkipBlanksAndComments() {
        for (;;) {
            while (i_ <= n_ && (At(i_) == ' ' || At(i_) == '#')) ++i_;
            if (i_ < n_ && At(i_) == '/' && At(i_ + 1) == '/') {
                while (i_ <= n_ && At(i_) != '#') ++i_;
                ++i_; // over the "#" (or further past the end)
                continue;
            }
            return;
        }
    }

    CToken EndToken() const {
        CToken token;
        token.kind = tk::EndOfText;
        token.position = i_;
        return token;
    }

    // word: letter { letter | digit | "_" }, classified keyword, constant, prefix or object,
    // variable (with its built-in number).
    CToken Word() {
        int start = i_;
        while (i_ <= n_ && IsWordChar(At(i_))) ++i_;
        std::string word =
            text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i_ - start));
        CToken token;
        token.position = i_;
        for (const Spelling& keyword : kKeywords) {
            if (keyword.text == word) {
                token.kind = keyword.kind;
                return token;
            }
        }
        if (FindConstant(word, token.value)) {
            token.kind = tk::Value;
            return token;
        }
        token.name = ShortName(word);
        int prefix_code = FindPrefix(word);
        if (prefix_code != prefix::NotFound) {
            token.kind = tk::Prefix;
            token.index = prefix_code;
            return token;
        }
        token.kind = tk::Variable;
        token.index = FindBuiltin(word);
        return token;
    }

    // number: digit { digit | "." }, with at most one "."; computed digit by digit in
    // extended precision.
    CToken Number() {
        long double v = 0;
        long double f = 1;
        bool point = false;
        for (; i_ <= n_; ++i_) {
            char c = At(i_);
            if (c == '.') {
                if (point) break;
                point = true;
            } else if (IsDigit(c)) {
                long double digit = c - '0';
                if (point) {
                    f = f / 10;
                    v = v + digit * f;
                } else {
                    v = v * 10 + digit;
                }
            } else {
                break;
            }
        }
        CToken token;
        token.kind = tk::Value;
        token.value = RValue(static_cast<double>(v));
        token.position = i_;
        return token;
    }

    // string: a delimiter, any characters, the same delimiter (or the end of the text).
    CToken String() {
        char delimiter = At(i_);
        int start = ++i_;
        while (i_ <= n_ && At(i_) != delimiter) ++i_;
        CToken token;
        token.kind = tk::Value;
        token.value =
            RValue(text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i_ - start)));
        if (i_ <= n_) ++i_; // over the closing delimiter
        token.position = i_;
        return token;
    }

    CToken Operator() {
        CToken token;
        token.position = i_;
        if (i_ < n_) {
            std::string_view pair(text_.data() + i_ - 1, 2);
            for (const Spelling& op : kPairOperators) {
                if (op.text == pair) {
                    token.kind = op.kind;
                    i_ += 2;
                    return token;
                }
            }
        }
        char c = At(i_++);
        for (const Spelling& op : kSingleOperators) {
            if (op.text[0] == c) {
                token.kind = op.kind;
                return token;
            }
        }
        token.kind = tk::Invalid;
        return token;
    }

    const std::string& text_;
    int n_;
    int i_ = 1;
};

CToken PastEndToken() {
    CToken token;
    token.kind = tk::Invalid;
    token.position = 0;
    return token;
}

const CToken kPastEnd = PastEndToken();
const CToken kEmptyCursor[2] = {PastEndToken(), PastEndToken()};

} // namespace

void CTokenList::Clear() {
    tokens_.clear();
    tokens_.shrink_to_fit();
    count_ = 0;
}

const CToken& CTokenList::PastEnd() {
    return kPastEnd;
}

const CToken* CTokenList::EmptyCursor() {
    return kEmptyCursor;
}

void CTokenList::Add(CToken token) {
    tokens_.push_back(std::move(token));
    ++count_;
}

void CTokenList::Tokenize(const std::string& text) {
    Clear();
    if (text.empty()) return;
    tokens_.emplace_back(); // slot 0 is never used
    ScanText(text);
    ResolveAfterDots();
    ResolveBeforeDots();
    ResolveFunctions();
    tokens_.push_back(kPastEnd); // not counted: where the cursor stands past the end
    tokens_.shrink_to_fit();
}

void CTokenList::ScanText(const std::string& text) {
    Scanner scanner(text);
    for (;;) {
        CToken token = scanner.Next();
        bool end = token.kind == tk::EndOfText;
        Add(std::move(token));
        if (end) return;
    }
}

// A prefix or object name right after a dot is a variable: in global.player, player is a
// variable even when an object has that name.
void CTokenList::ResolveAfterDots() {
    for (int t = 1; t < count_; ++t) {
        CToken& next = tokens_[static_cast<size_t>(t + 1)];
        if (tokens_[static_cast<size_t>(t)].kind == tk::Dot && next.kind == tk::Prefix) {
            next.kind = tk::Variable;
            next.index = FindBuiltin(next.name);
        }
    }
}

// A variable name right before a dot is a prefix or object name (-100 when it is neither).
void CTokenList::ResolveBeforeDots() {
    for (int t = 1; t < count_; ++t) {
        CToken& token = tokens_[static_cast<size_t>(t)];
        if (token.kind == tk::Variable && tokens_[static_cast<size_t>(t + 1)].kind == tk::Dot) {
            token.kind = tk::Prefix;
            token.index = FindPrefix(token.name);
        }
    }
}

// A name right before "(" is a function name (index -1 when no such function exists).
void CTokenList::ResolveFunctions() {
    for (int t = 1; t < count_; ++t) {
        CToken& token = tokens_[static_cast<size_t>(t)];
        if ((token.kind == tk::Variable || token.kind == tk::Prefix) &&
            tokens_[static_cast<size_t>(t + 1)].kind == tk::OpenParen) {
            token.kind = tk::Function;
            token.index = FindFunction(token.name);
        }
    }
}

TextLocation ErrorLocation(const std::string& text, int p) {
    TextLocation location;
    int n = static_cast<int>(text.size());
    int m = p < n ? p : n;
    for (int i = 1; i <= m; ++i) {
        if (text[static_cast<size_t>(i - 1)] == '#') {
            ++location.line;
            location.pos = 0;
        } else {
            ++location.pos;
        }
    }
    return location;
}
