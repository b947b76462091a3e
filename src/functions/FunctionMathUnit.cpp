/*
 * Computes the numeric and string functions of game code and the text form of a real, which
 * drawing shares. The calculations are plain functions on double and std::string that know nothing
 * of script values; templates or small handlers wrap them, reading the arguments and storing the
 * result. RealToText sorts out NaN, infinities and whole numbers, then passes fractions on to be
 * rounded to ten digits and laid out with two decimals or an exponent. String positions count
 * bytes from 1, and lengths are held within the limit before a string grows.
 */
#include "functions/FunctionMathUnit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "script/ExpressionUnit.h"
#include "script/FunctionUnit.h"
#include "world/RunState.h"

namespace {

using Real = long double; // intermediate results

// Pi / 180 and 180 / pi. The L suffix keeps the digits that a double would lose.
constexpr Real kDegToRad = 0.017453292519943295769L;
constexpr Real kRadToDeg = 57.295779513082320877L;

// --- numbers ---------------------------------------------------------------------------------

// The greatest integer <= x and the smallest >= x, from the truncation t and the fraction
// x - t, as 32-bit integers.
double Floor32(double x) {
    // For -2.5 the truncation is -2 and the fraction -0.5, so the result is -3; for 2.5 the
    // fraction is positive and 2 stays. A whole number has the fraction 0 and is left alone.
    double t = std::trunc(x);
    return double(RoundToInt(x - t < 0 ? t - 1 : t));
}

double Ceil32(double x) {
    // The mirror of Floor32: 2.1 has a positive fraction and becomes 3, while -2.5 is already cut
    // up to -2.
    double t = std::trunc(x);
    return double(RoundToInt(x - t > 0 ? t + 1 : t));
}

// base ^ exponent by square-and-multiply over the bits of |exponent|.
Real IntegerPower(Real base, int64_t exponent) {
    // The caller keeps the exponent within 32 bits, so negating it cannot overflow. For 3 ^ 5 the
    // bits are 101: the result becomes 3, the base goes to 9 and then 81, and the last bit gives 3
    // * 81 = 243.
    uint64_t bits = uint64_t(exponent < 0 ? -exponent : exponent);
    Real result = 1;
    for (; bits != 0; bits >>= 1) {
        if (bits & 1) result *= base;
        base *= base;
    }
    // A negative exponent is worked out as a positive one and inverted once at the end.
    return exponent < 0 ? 1 / result : result;
}

// power: exponent 0 gives 1; base 0 with a positive exponent 0; a whole exponent within 32
// bits by repeated squaring (negative bases work); anything else exp(exponent * ln(base)).
double Power(double base, double exponent) {
    // This test comes before the one for base 0, so 0 ^ 0 is 1.
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    // The bound also keeps the cast to int64_t in range. (-2) ^ 3 comes through here as -8, while
    // the logarithm below gives NaN for a negative base.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0)
        return double(IntegerPower(base, int64_t(exponent)));
    return double(std::exp(Real(exponent) * std::log(Real(base))));
}

// A real in [0, x) (or (x, 0] for a negative x).
double RandomBelow(double x) {
    // Narrowing the product to double can round it up to x itself. The next double towards 0 is
    // then returned, so that x stays excluded; for x = 0 neither test applies and the result is 0.
    double r = double(Real(RandomReal()) * x);
    if (x > 0 && r >= x) return std::nextafter(x, 0.0);
    if (x < 0 && r <= x) return std::nextafter(x, 0.0);
    return r;
}

// --- text form of a real ---------------------------------------------------------------------

std::string Chars(const char* first, const char* last) {
    return std::string(first, last);
}

std::string WholeText(double value) {
    // Negative zero also equals 0 and would otherwise be written as "-0".
    if (value == 0) return "0";
    // The largest double has 309 digits before the point, so the buffer holds it with its sign.
    std::array<char, 400> buffer;
    auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                             std::chars_format::fixed, 0);
    return Chars(buffer.data(), end.ptr);
}

// |value| rounded to 10 significant digits, halves up, from its 18-digit decimal form: the
// mantissa (10 digits) and the decimal exponent of its first digit.
void TenDigits(double magnitude, uint64_t& mantissa, int& exponent) {
    // The magnitude must not be negative, since the positions below count on the first character
    // being a digit.
    std::array<char, 40> buffer;
    auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                             std::chars_format::scientific, 17);
    std::string text = Chars(buffer.data(), end.ptr); // d.ddddddddddddddddde[+-]x
    mantissa = 0;
    // These 11 characters are the first digit, the point and nine more digits; the character at 11
    // is the first one dropped and decides the rounding.
    for (char c : text.substr(0, 11))
        if (c != '.') mantissa = mantissa * 10 + uint64_t(c - '0');
    size_t e = text.find('e');
    bool negative = text[e + 1] == '-';
    exponent = 0;
    // The sign is read apart and skipped, because from_chars does not accept a leading plus.
    std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
    if (negative) exponent = -exponent;
    if (text[11] >= '5') ++mantissa;
    // A carry through all the digits leaves 11 of them: 9.99999999996 gives 9999999999, then
    // 10000000000, which becomes 1000000000 with the exponent raised from 0 to 1.
    if (mantissa == 10000000000u) {
        mantissa /= 10;
        ++exponent;
    }
}

// Exponent notation of the 10 digits for a value of 10 or more digits before the point:
// d.dddddddddE+xx.
std::string ExponentText(bool negative, uint64_t mantissa, int exponent) {
    // The mantissa has exactly ten digits, so nine follow the point. 12345678901.5 is written as
    // "1.234567890E+10". The plus sign is fixed because the caller comes here only with an
    // exponent of 10 or more.
    std::string digits = std::to_string(mantissa);
    return std::string(negative ? "-" : "") + digits[0] + '.' + digits.substr(1) + "E+" +
           std::to_string(exponent);
}

// Hundredths of mantissa * 10^(exponent - 9), rounded half up.
uint64_t Hundredths(uint64_t mantissa, int exponent) {
    // The value is mantissa * 10^(exponent - 9), and a hundred times that leaves exponent - 7. The
    // caller passes at most 9, so at most two zeros are appended and 64 bits are ample.
    int shift = exponent - 7;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) mantissa *= 10;
        return mantissa;
    }
    // A number of ten digits divided by 10^11 or more is below a tenth and rounds to 0. Leaving
    // here also stops the divisor from growing past 64 bits.
    if (-shift > 10) return 0;
    uint64_t divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    // Half the divisor is added to round. For 3.14159 the mantissa is 3141590000 and the divisor
    // 10^7, which gives 314.
    return (mantissa + divisor / 2) / divisor;
}

// Fixed point with two decimals after rounding to 10 significant digits; more than 10 digits
// before the point go to exponent notation.
std::string FractionText(double value) {
    uint64_t mantissa;
    int exponent;
    // Rounding to ten digits first hides the binary error: 2.675 is stored as 2.67499999...,
    // becomes 2675000000 here and is then written as "2.68", not "2.67".
    TenDigits(std::fabs(value), mantissa, exponent);
    if (exponent + 1 > 10) return ExponentText(value < 0, mantissa, exponent);
    uint64_t n = Hundredths(mantissa, exponent);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(n / 100);
    text += '.';
    // The two decimals are written digit by digit to keep a leading zero: n = 5 gives "0.05".
    text += char('0' + n / 10 % 10);
    text += char('0' + n % 10);
    return text;
}

// --- strings ---------------------------------------------------------------------------------

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(unsigned char c) {
    return IsLetter(c) || IsDigit(c);
}

// The test runs on single bytes, made unsigned so that those above 127 do not turn negative. With
// IsDigit, "a1-b2" becomes "12".
template <bool (*Keep)(unsigned char)> std::string Filter(const std::string& s) {
    std::string out;
    for (char c : s)
        if (Keep(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

std::string MapCase(std::string s, char from, char to) {
    for (char& c : s)
        if (c >= from && c < from + 26) c = char(c - from + to);
    return s;
}

// The 1-based position of sub in s; 0 when absent or when either is empty.
double Position(const std::string& sub, const std::string& s) {
    // Without this test an empty sub would be found at the start and answered with 1.
    if (sub.empty() || s.empty()) return 0;
    size_t at = s.find(sub);
    return at == std::string::npos ? 0 : double(at + 1);
}

// The stretch of s from 1-based position i of at most n characters, for 1 <= i <= length.
size_t StretchLength(const std::string& s, int64_t i, int64_t n) {
    // The rest of the string is compared with n, so the end i + n, which could overflow for a huge
    // count, is never formed. For "abcde", i = 4 and n = 10, the rest is 2 and so is the result.
    int64_t rest = int64_t(s.size()) - i + 1;
    return size_t(n < rest ? n : rest);
}

std::string Copy(const std::string& s, double index, double count) {
    int64_t i = RoundToInt64(index), n = RoundToInt64(count);
    // A start before the string moves to 1 with the count unchanged: three characters of "hello"
    // from -2 are "hel". Delete treats such a start differently and removes nothing.
    if (i < 1) i = 1;
    if (s.empty() || i > int64_t(s.size()) || n < 0) return std::string();
    return s.substr(size_t(i - 1), StretchLength(s, i, n));
}

std::string Delete(std::string s, double index, double count) {
    int64_t i = RoundToInt64(index), n = RoundToInt64(count);
    if (s.empty() || i < 1 || i > int64_t(s.size()) || n <= 0) return s;
    return s.erase(size_t(i - 1), StretchLength(s, i, n));
}

// A result that would be longer than the string limit leaves s as it is.
std::string Insert(const std::string& sub, std::string s, double index) {
    // The first test keeps the unsigned subtraction in the second from wrapping, and no sum of two
    // sizes is needed.
    if (sub.size() > MaxStringLength || s.size() > MaxStringLength - sub.size()) return s;
    int64_t i = RoundToInt64(index);
    if (i < 1) i = 1;
    // One past the last character is the farthest place, where inserting means appending: "X" into
    // "abc" at 9 gives "abcX".
    if (i > int64_t(s.size()) + 1) i = int64_t(s.size()) + 1;
    return s.insert(size_t(i - 1), sub);
}

// s repeated nearest(count) times, or as many whole times as the string limit holds.
std::string Repeat(const std::string& s, double count) {
    // The next line divides by the size, so an empty string must leave here.
    if (s.empty()) return std::string();
    int64_t n = std::min(RoundToInt64(count), int64_t(MaxStringLength / s.size()));
    if (n <= 0) return std::string();
    size_t length = s.size() * size_t(n);
    std::string out;
    out.reserve(length);
    out = s;
    while (out.size() * 2 <= length) out += out;
    // The text is doubled while it fits and the remainder is copied from its own start. "ab" five
    // times grows from 2 to 4 to 8, and then the first 2 characters complete the 10.
    out.append(out, 0, length - out.size());
    return out;
}

std::string Chr(double code) {
    // Only the low 8 bits count: 321 gives the same character as 65, and -1 gives byte 255.
    return std::string(1, char(static_cast<unsigned char>(RoundToInt64(code) & 0xFF)));
}

double Ord(const std::string& s) {
    // The unsigned cast gives 0 to 255, which undoes Chr. An empty string gives 0, as a string
    // starting with a zero byte does.
    return s.empty() ? 0 : double(static_cast<unsigned char>(s[0]));
}

// --- handlers --------------------------------------------------------------------------------

// A function of the C library computed in extended precision.
template <Real (*F)(Real)> double Extended(double x) {
    return double(F(Real(x)));
}
template <Real (*F)(Real, Real)> double Extended2(double y, double x) {
    return double(F(Real(y), Real(x)));
}

// Handlers that compute a real from one, two or three numeric arguments.
template <double (*F)(double)> void Real1(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, F(ArgReal(a[0])));
}
template <double (*F)(double, double)>
void Real2(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, F(ArgReal(a[0]), ArgReal(a[1])));
}
template <double (*F)(double, double, double)>
void Real3(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, F(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}
// Handlers that turn a string argument into a string.
template <std::string (*F)(const std::string&)>
void Text1(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetString(r, F(ArgString(a[0])));
}

double Round(double x) {
    return double(RoundToInt64(x));
}
double Sign(double x) {
    return x > 0 ? 1 : -1;
}
double Frac(double x) {
    // The fraction keeps the sign of x: -2.75 gives -0.75.
    return x - std::trunc(x);
}
double Sqr(double x) {
    return double(Real(x) * x);
}
double ArcSin(double x) {
    // In a right triangle with hypotenuse 1, x is the opposite side and the root the adjacent one.
    // At x = 1 the root is 0 and atan2 still gives pi / 2, where a quotient would divide by 0.
    // Outside -1..1 the root is NaN, and so is the result.
    return double(std::atan2(Real(x), std::sqrt(1 - Real(x) * x)));
}
double ArcCos(double x) {
    // The sides change places, which gives angles from 0 to pi: at -1 the result is pi.
    return double(std::atan2(std::sqrt(1 - Real(x) * x), Real(x)));
}
double DegToRad(double x) {
    return double(Real(x) * kDegToRad);
}
double RadToDeg(double x) {
    return double(Real(x) * kRadToDeg);
}
double LogN(double base, double x) {
    // The base comes first: base 10 and x = 1000 give 3.
    return double(std::log2(Real(x)) / std::log2(Real(base)));
}
double Min(double a, double b) {
    // A comparison with NaN is false, so b is returned when either value is NaN; Max behaves
    // alike.
    return a < b ? a : b;
}
double Max(double a, double b) {
    return a > b ? a : b;
}
double Min3(double a, double b, double c) {
    return Min(Min(a, b), c);
}
double Max3(double a, double b, double c) {
    return Max(Max(a, b), c);
}
double Mean(double a, double b) {
    return double((Real(a) + b) / 2);
}
std::string Lower(const std::string& s) {
    return MapCase(s, 'A', 'a');
}
std::string Upper(const std::string& s) {
    return MapCase(s, 'a', 'A');
}

void FnRandom(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, RandomBelow(ArgReal(a[0])));
}
void FnString(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    if (a[0].IsString())
        SetString(r, a[0].str);
    else
        SetString(r, RealToText(a[0].real));
}
void FnChr(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetString(r, Chr(ArgReal(a[0])));
}
void FnOrd(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, Ord(ArgString(a[0])));
}
void FnLength(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    // The length is in bytes, as are the positions of the other string functions, so a character
    // stored in two bytes counts as 2.
    SetReal(r, double(ArgString(a[0]).size()));
}
void FnPos(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetReal(r, Position(ArgString(a[0]), ArgString(a[1])));
}
void FnCopy(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetString(r, Copy(ArgString(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}
void FnDelete(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetString(r, Delete(ArgString(a[0]), ArgReal(a[1]), ArgReal(a[2])));
}
void FnInsert(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetString(r, Insert(ArgString(a[0]), ArgString(a[1]), ArgReal(a[2])));
}
void FnRepeat(CInstance*, CInstance*, RValue& r, const RValue* a, int) {
    SetString(r, Repeat(ArgString(a[0]), ArgReal(a[1])));
}

// A wrapped entry reads from the inside out: Real1<Extended<sinl>> reads one real, computes sinl
// in extended precision and stores the result as a double.
constexpr RFunctionDef kMathFunctions[] = {
    {"random", FnRandom, 1},
    {"abs", Real1<Extended<fabsl>>, 1},
    {"round", Real1<Round>, 1},
    {"floor", Real1<Floor32>, 1},
    {"ceil", Real1<Ceil32>, 1},
    {"sign", Real1<Sign>, 1},
    {"frac", Real1<Frac>, 1},
    {"sqrt", Real1<Extended<sqrtl>>, 1},
    {"sqr", Real1<Sqr>, 1},
    {"exp", Real1<Extended<expl>>, 1},
    {"ln", Real1<Extended<logl>>, 1},
    {"log2", Real1<Extended<log2l>>, 1},
    {"log10", Real1<Extended<log10l>>, 1},
    {"sin", Real1<Extended<sinl>>, 1},
    {"cos", Real1<Extended<cosl>>, 1},
    {"tan", Real1<Extended<tanl>>, 1},
    {"arcsin", Real1<ArcSin>, 1},
    {"arccos", Real1<ArcCos>, 1},
    {"arctan", Real1<Extended<atanl>>, 1},
    {"arctan2", Real2<Extended2<atan2l>>, 2},
    {"degtorad", Real1<DegToRad>, 1},
    {"radtodeg", Real1<RadToDeg>, 1},
    {"power", Real2<Power>, 2},
    {"logn", Real2<LogN>, 2},
    {"min", Real2<Min>, 2},
    {"max", Real2<Max>, 2},
    {"min3", Real3<Min3>, 3},
    {"max3", Real3<Max3>, 3},
    {"mean", Real2<Mean>, 2},
    {"string", FnString, 1},
    {"chr", FnChr, 1},
    {"ord", FnOrd, 1},
    {"string_length", FnLength, 1},
    {"string_pos", FnPos, 2},
    {"string_copy", FnCopy, 3},
    {"string_delete", FnDelete, 3},
    {"string_insert", FnInsert, 3},
    {"string_lower", Text1<Lower>, 1},
    {"string_upper", Text1<Upper>, 1},
    {"string_repeat", FnRepeat, 2},
    {"string_letters", Text1<Filter<IsLetter>>, 1},
    {"string_digits", Text1<Filter<IsDigit>>, 1},
    {"string_lettersdigits", Text1<Filter<IsLetterOrDigit>>, 1},
};

} // namespace

void RegisterMathFunctions() {
    RegisterFunctions(kMathFunctions);
}

std::string RealToText(double value) {
    // NaN and the infinities go first because the digit code below could not read their text:
    // infinity equals its own rounding, and NaN equals nothing and would count as a fraction.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // Whole values are written in full whatever their size: 1e15 has 16 digits here, while
    // 12345678901.5 takes an exponent.
    if (std::nearbyint(value) == value) return WholeText(value);
    return FractionText(value);
}
