/*
 * Writes the engine's location, formula and colours as lines of key and value, and reads them
 * back, whole or as a palette. ParameterFile holds the text as a table: SaveParameterFile fills
 * one and saves it, while OpenParameterFile and OpenPaletteFile read one, check it and only then
 * change the engine. Helpers such as Choice and FiniteReal replace numbers that the engine can't
 * use before they reach its members or the formula's globals. A key added on the saving side also
 * needs its line in one of the reading methods.
 */
#include "engine/parameter_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "engine/fractal_engine.h"
#include "formulas/fractal_types.h"
#include "platform/files.h"
#include "util/number_text.h"
#include "util/saturate.h"

namespace {

constexpr std::string_view KEY_END = ": ";
constexpr std::string_view LINE_END = "\r\n";

// The deepest location with every key colour takes about 50 kB. This keeps a film opened by mistake out of the memory.
constexpr std::uintmax_t MAX_FILE_SIZE = 16 << 20;

constexpr int MAX_FILE_POWER = 1000;
constexpr int MAX_FILE_WAVES = 30;
// Choice reads numbers from this count on as 0, so a method added after Distance must be counted
// here to survive a reload.
constexpr int COLOR_METHOD_COUNT = static_cast<int>(ColorMethod::Distance) + 1;

// "Ratio" is stored as if the image were 640 × 360, so that it means the same stretch at every size.
constexpr double STORED_HEIGHT = 360;

// Six decimals, unless they would turn a value that must be above 0 into 0.
std::string PositiveText(double value) {
    // 0.0000004 is written as 4e-07; "%f" would make it 0.000000, which IterDiv reads back as 1.
    return Format(value < 1e-6 ? "%g" : "%f", value);
}

std::string KeyColorsText(std::span<const ColorBGR> colors) {
    std::string text;
    for (const ColorBGR color : colors) text += Format("%d,%d,%d,", color.blue, color.green, color.red);
    return text;
}

std::string WavesText(std::span<const MultiColorEntry> waves) {
    std::string text;
    for (const MultiColorEntry& wave : waves) text += Format("%d\t%d\t%d,", wave.period, wave.start, wave.type);
    return text;
}

std::vector<MultiColorEntry> ParseWaves(std::string_view text) {
    const StringTable items(text, "\t", ",");
    std::vector<MultiColorEntry> waves(std::min(items.RowCount(), MAX_FILE_WAVES));
    for (int row = 0; MultiColorEntry & wave : waves) {
        const StringRow& cells = items.GetRow(row++);
        wave = {LeadingInt(cells.GetCell(0)), LeadingInt(cells.GetCell(1)), LeadingInt(cells.GetCell(2))};
    }
    return waves;
}

// Read at CR LF, such a file is one long line. A location then lacks every key after the first, but a palette would
// take its colours with the other keys run into them: neither is read.
bool EndsLinesWithBareLineFeeds(std::string_view text) {
    // A single CR LF anywhere is enough to pass, and so is a text with no line feed at all.
    return text.find('\n') != std::string_view::npos && text.find(LINE_END) == std::string_view::npos;
}

// One of 0 … count − 1; any other number reads as 0.
int Choice(const ParameterFile& file, std::string_view key, int count) {
    const int value = file.Int(key);
    return value >= 0 && value < count ? value : 0;
}

// Infinity and "nan" count as absent.
double FiniteReal(const ParameterFile& file, std::string_view key, double whenAbsent) {
    const double value = file.Real(key, whenAbsent);
    return std::isfinite(value) ? value : whenAbsent;
}

double IterDiv(const ParameterFile& file) {
    const double divisor = FiniteReal(file, "IterDiv", 1);
    // BaseColor divides by this, so zero and negative divisors give way to 1.
    return divisor > 0 ? divisor : 1;
}

ColorMethod Method(const ParameterFile& file) {
    return static_cast<ColorMethod>(Choice(file, "ColorMethod", COLOR_METHOD_COUNT));
}

// Runs before the engine is touched, so that a refused file changes nothing. An absent "Power"
// reads as 0 and passes; ReadFormula raises it to 2. With colours only, the position keys must
// still be there, but their values are not checked.
bool IsUsable(const ParameterFile& file, bool colorsOnly) {
    constexpr std::array REQUIRED{"Re", "Im", "Zoom", "Colors", "Iterations"};
    return std::all_of(REQUIRED.begin(), REQUIRED.end(), [&](const char* key) { return file.Has(key); }) &&
           file.Int("Iterations") > 0 && file.Int("Power") <= MAX_FILE_POWER &&
           (colorsOnly || FractalEngine::IsValidPosition(file.Text("Re"), file.Text("Im"), file.Text("Zoom")));
}

}  // namespace

// The try block spans the whole function: running out of memory while reading or parsing counts as
// an unreadable file.
std::optional<ParameterFile> ParameterFile::Read(const std::filesystem::path& path) try {
    const std::optional<std::string> text = ReadWholeFile(path, MAX_FILE_SIZE);
    if (!text || EndsLinesWithBareLineFeeds(*text)) return std::nullopt;

    ParameterFile file;
    file.m_table.Parse(*text, KEY_END, LINE_END);
    return file;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

bool ParameterFile::Save(const std::filesystem::path& path) const {
    return SaveFile(path, m_table.ToText(KEY_END, LINE_END));
}

int ParameterFile::Int(std::string_view key, int whenAbsent) const {
    // The default stands in for a missing key only. A "SlopePower" that is there but starts with
    // no number gives 0, not 100.
    return Has(key) ? LeadingInt(Text(key)) : whenAbsent;
}

double ParameterFile::Real(std::string_view key, double whenAbsent) const {
    return Has(key) ? LeadingReal(Text(key)) : whenAbsent;
}

std::vector<ColorBGR> ParameterFile::KeyColors() const {
    const StringTable items(Text("Colors"), "", ",");
    int row = 0;
    // Each number is a row of its own, and each call moves on one row. The braces below call it
    // left to right, which keeps the order blue, green, red of KeyColorsText. The cast wraps, so
    // 256 becomes 0.
    const auto nextByte = [&] { return static_cast<std::uint8_t>(LeadingInt(items.GetRow(row++).GetCell(0))); };
    // Whole colours only: seven numbers make two colours, and the last number is ignored.
    std::vector<ColorBGR> colors(std::min(items.RowCount() / 3, MAX_KEY_COLORS));
    for (ColorBGR& color : colors) color = {nextByte(), nextByte(), nextByte()};
    return colors;
}

void ParameterFile::Add(std::string_view key, std::string_view value) {
    // AddRow tells the new number of rows, so the new row's index is one less. Nothing looks for
    // an earlier row with the same key.
    const int row = m_table.AddRow() - 1;
    m_table.AddCell(row, key);
    m_table.AddCell(row, value);
}

bool FractalEngine::SaveParameterFile(const std::filesystem::path& path) const {
    ParameterFile file;
    file.Add("Re", GetCenterRe());
    file.Add("Im", GetCenterIm());
    file.Add("Zoom", GetZoomText());
    file.Add("Iterations", m_maxIterations);
    file.Add("IterDiv", PositiveText(m_iterDiv));
    file.Add("SmoothMethod", static_cast<int>(m_smoothMethod));
    file.Add("ColorMethod", static_cast<int>(m_colorMethod));
    file.Add("ColorOffset", m_colorOffset);
    file.Add("Rotate", Format("%f", g_rotate));
    // With an unstretched height of 720 and m_ratio 360 this stores 180. OpenParameterFile
    // multiplies by 720 / 360 at that size and has 360 again.
    file.Add("Ratio", PositiveText(STORED_HEIGHT / UnstretchedRatioHeight(m_width, m_height) * m_ratio));
    file.Add("Colors", KeyColorsText(KeyColors()));
    file.Add("Smooth", m_smooth);
    file.Add("MultiColor", m_multiColor.on);
    file.Add("BlendMC", m_multiColor.blendMC);
    file.Add("MultiColors", WavesText(m_multiColors));
    file.Add("Power", m_power);
    file.Add("FractalType", m_fractalType);
    file.Add("Slopes", m_slopes.on);
    file.Add("SlopePower", m_slopes.power);
    file.Add("SlopeRatio", m_slopes.ratio);
    file.Add("SlopeAngle", m_slopes.angle);
    file.Add("imag", SaturateToInt(g_imagWeight));
    file.Add("real", SaturateToInt(g_realWeight));
    file.Add("SeedR", Format("%g", g_seedR));
    file.Add("SeedI", Format("%g", g_seedI));
    file.Add("FactorAR", Format("%g", g_factorAR));
    file.Add("FactorAI", Format("%g", g_factorAI));
    return file.Save(path);
}

// With colours only, a running render goes on: it has its own copy of the formula, and takes up the new colours.
bool FractalEngine::OpenParameterFile(const std::filesystem::path& path, bool colorsOnly) {
    const std::optional<ParameterFile> file = ParameterFile::Read(path);
    if (!file || !IsUsable(*file, colorsOnly)) return false;
    const double ratio = UnstretchedRatioHeight(m_width, m_height) / STORED_HEIGHT * file->Real("Ratio", STORED_HEIGHT);
    // Written as a negation so that a ratio that is no number is refused too. The last test
    // refuses a ratio so small that dividing m_ratioBase by it overflows. All this comes before
    // EndRender, while a refusal still leaves the render and the settings alone.
    if (!(ratio > 0 && std::isfinite(ratio) && std::isfinite(m_ratioBase / ratio))) return false;

    if (!colorsOnly) EndRender();
    m_ratio = ratio;
    g_rotate = FiniteReal(*file, "Rotate", 0);
    if (!colorsOnly) SetPosition(file->Text("Re"), file->Text("Im"), file->Text("Zoom"));
    ReadFormula(*file);
    ReadColorSettings(*file);

    // The picture on show is recoloured first: its inside is known by the iterations that it was rendered with.
    ApplyColors();
    m_notifyWindow.Invalidate();
    // If the picture was rendered with 1000 iterations and the file says 5000, its inside pixels
    // hold 1000. Set any earlier, the 5000 would be published by ApplyColors, and those pixels
    // would be coloured as outside.
    m_maxIterations = file->Int("Iterations");
    return true;
}

// Needs no location, just one whole key colour. The palette and the picture stay as they are until
// ApplyColors is called.
bool FractalEngine::OpenPaletteFile(const std::filesystem::path& path) {
    const std::optional<ParameterFile> file = ParameterFile::Read(path);
    if (!file || file->KeyColors().empty()) return false;

    ReplaceKeyColors(file->KeyColors());
    m_iterDiv = IterDiv(*file);
    if (file->Has("ColorMethod")) m_colorMethod = Method(*file);
    return true;
}

void FractalEngine::ReadFormula(const ParameterFile& file) {
    if (file.Has("SmoothMethod")) SetSmoothMethod(static_cast<SmoothMethod>(Choice(file, "SmoothMethod", 2)));
    m_power = std::max(file.Int("Power"), 2);
    m_fractalType = Choice(file, "FractalType", FRACTAL_TYPE_COUNT);
    ChooseDeepThreshold();

    // Absent keys fall back to fixed values, not to those in force, so nothing of the previous
    // formula's weights, seed or factor leaks into the opened one.
    g_realWeight = file.Int("real", 1);
    g_imagWeight = file.Int("imag", 1);
    g_seedR = FiniteReal(file, "SeedR", 0);
    g_seedI = FiniteReal(file, "SeedI", 0);
    g_factorAR = FiniteReal(file, "FactorAR", 1);
    g_factorAI = FiniteReal(file, "FactorAI", 0);
}

void FractalEngine::ReadColorSettings(const ParameterFile& file) {
    m_iterDiv = IterDiv(file);
    m_smooth = file.Int("Smooth", m_smooth) != 0;
    m_colorMethod = Method(file);
    m_colorOffset = Choice(file, "ColorOffset", PALETTE_SIZE);
    SetSlopes({.on = file.Int("Slopes") != 0,
               .power = file.Int("SlopePower", 100),
               .ratio = file.Int("SlopeRatio", 50),
               .angle = file.Int("SlopeAngle", 45)});
    // ReplaceKeyColors ignores an empty list, so a file without a whole colour keeps the current
    // ones.
    ReplaceKeyColors(file.KeyColors());

    // The right side is complete before the assignment, so an absent "BlendMC" still finds the old
    // setting.
    m_multiColor = {.on = file.Int("MultiColor") != 0, .blendMC = file.Int("BlendMC", m_multiColor.blendMC) != 0};
    // Without the "MultiColor" key the waves are switched off above, but their list is kept.
    if (file.Has("MultiColor")) m_multiColors = ParseWaves(file.Text("MultiColors"));
}
