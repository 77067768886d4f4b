/*
 * Holds the game's shared state in one object and passes a small part of it on to stored settings.
 * The constructor loads the cut-fruit table through the cell readers below, and the lookups by
 * name or position then return pointers to rows the object owns. Picture paths and the current
 * flavour are worked out on request from the slushy record, so they follow the last setSodaFood().
 * Unlocked steps, coins and the first-animation mark go through Settings, while the dessert
 * records are kept in members only.
 */
#include "core/ESDataManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/files/Settings.h"
#include "framework/QorCSVParse.h"

using namespace eng;

const char* const ESDataManager::kCutConfigPath = "config/FruitCutConfig.csv";

namespace {

const char* const kFirstAnimationKey = "FirstAnimation";
const char* const kCoinNumberKey = "coinNumber";
const char* const kSharePicture = "share_juice.png";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The range is tested before the cast because converting a double that does not fit in an int is
// undefined behaviour. For example, 3e9 gives 2147483647 and -2.7 gives -2.
int clampToInt(double v) {
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);  // truncates toward zero
}

// The leading decimal number of a cell, truncated toward zero. An empty or non-numeric cell (and
// anything that is not a finite number) reads as 0.
int readTruncatedNumber(const std::string& cell) {
    size_t i = 0;
    while (i < cell.size() && isBlank(cell[i])) ++i;
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is stepped over here.
    // " +3.9" therefore reads as 3.
    if (i < cell.size() && cell[i] == '+') ++i;
    double value = 0.0;
    const char* first = cell.data() + i;
    const char* last = cell.data() + cell.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    (void)ptr;
    // A number too large for a double, such as 1e999, comes back as an error and reads as 0,
    // whereas 1e12 parses and is clamped to the largest int.
    if (ec != std::errc() || !std::isfinite(value)) return 0;
    return clampToInt(value);
}

// The leading whole number of a cell in base 10. An empty or non-numeric cell reads as 0; numbers
// beyond the int range are clamped.
int readWholeNumber(const std::string& cell) {
    size_t i = 0;
    while (i < cell.size() && isBlank(cell[i])) ++i;
    bool negative = false;
    // Steps over one sign of either kind; only a minus sets the flag.
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    long long v = 0;
    // One more than the largest int, so that the magnitude of the smallest int, 2147483648,
    // survives until the sign is applied.
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
        v = v * 10 + (cell[i] - '0');
        // Clamping after each digit keeps v small enough that the next multiplication by ten
        // cannot overflow, however long the digit run is.
        if (v > limit) v = limit;
    }
    if (negative) v = -v;
    // Only a positive value can still be one too large here: "2147483648" becomes 2147483647,
    // while "-2147483648" is kept as it is.
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// The pattern must take exactly one int. Text beyond 255 characters is cut off by snprintf.
std::string format(const char* pattern, int n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

std::string stepKey(int step) { return format("step%d", step); }

// A row the cutting scene can use: a fruit name, and at least one piece with a cut point for
// every cut after the first piece.
bool isFruitRow(const ESDataManager::_cutFood& row) {
    // Three pieces need two cuts, so a cutCount of 3 passes with two or more points. The table
    // reader stores at most four points, which limits a usable row to 5 pieces.
    return !row.fruitName.empty() && row.cutCount >= 1 && row.cutCount <= static_cast<int>(row.cutPoints.size()) + 1;
}

// One line when the table read from the file is empty or holds rows that are not fruit rows
// (a table of garbage); the rows are kept as they were read.
void reportBadCutTable(const std::vector<ESDataManager::_cutFood*>& rows) {
    const char* path = ESDataManager::kCutConfigPath;
    if (rows.empty()) {
        log("ESDataManager: %s has no fruit rows", path);
        return;
    }
    int bad = 0, first = 0;
    // The post-increment makes the test true for the first bad row only, so first keeps that row's
    // number while bad goes on counting.
    for (const ESDataManager::_cutFood* row : rows)
        if (!isFruitRow(*row) && bad++ == 0) first = row->rowIndex;
    if (bad > 0)
        log("ESDataManager: %s: %d of %zu rows are not fruit rows (each needs a name and 1 to 5 pieces, with a "
            "cut point for each cut); the first is row %d",
            path, bad, rows.size(), first);
}

}  // namespace

ESDataManager::ESDataManager() {
    // When no table can be created, the vector stays empty, and the lookups by name and by
    // position log and return null.
    if (QorCSVParse* table = QorCSVParse::create(kCutConfigPath)) {
        // Held for the length of the read and released straight after, since initCutConfig()
        // copies the cells it needs and keeps no pointer to the table.
        table->retain();
        initCutConfig(table, 1);
        table->release();
        reportBadCutTable(_cutFruitVector);
    }
    // The position in this list is the flavour id, and the name is also part of the crushed-piece
    // picture path, so reordering or renaming entries changes both.
    _fruitFlavorNames = {"apple",  "avocado", "banana",    "blueberry", "grape",      "green_apple", "kiwi",      "lemon",
                         "lime",   "orange",  "peach",     "pineapple", "raspberry",  "strawberry",  "watermelon"};
    // Replaces the record's default list. The last entry is the current fruit, so the game starts
    // with id 8, "lime".
    _sodaFood.fruitIds = {1, 2, 3, 4, 5, 8};
}

ESDataManager::~ESDataManager() { deleteRows(_cutFruitVector); }

// The rows are owned through raw pointers, so they are deleted one by one, and the vector is then
// cleared to leave no dangling entries. Row pointers handed out earlier are invalid after this.
void ESDataManager::deleteRows(std::vector<_cutFood*>& rows) {
    for (_cutFood* row : rows) delete row;
    rows.clear();
}

// ---------------------------------------------------------------- records

const std::vector<ESDataManager::_cutFood*>& ESDataManager::getCutFruitVector() const { return _cutFruitVector; }

ESDataManager::_cottonCandy ESDataManager::getCottonCandyFood() const { return _cottonCandyFood; }
void ESDataManager::setCottonCandyFood(_cottonCandy food) { _cottonCandyFood = std::move(food); }

ESDataManager::_soda ESDataManager::getSodaFood() const { return _sodaFood; }
// The record arrives by value and is moved in, so its vectors are not copied a second time.
void ESDataManager::setSodaFood(_soda food) { _sodaFood = std::move(food); }

ESDataManager::_popcorn ESDataManager::getPopcornFood() const { return _popcornFood; }
void ESDataManager::setPopcornFood(_popcorn food) { _popcornFood = std::move(food); }

ESDataManager::_texasPizza ESDataManager::getTexasPizzaFood() const { return _texasPizzaFood; }
void ESDataManager::setTexasPizzaFood(_texasPizza food) { _texasPizzaFood = std::move(food); }

ESDataManager::_pizzacone ESDataManager::getPizzaconeFood() const { return _pizzaconeFood; }
void ESDataManager::setPizzaconeFood(_pizzacone food) { _pizzaconeFood = std::move(food); }

ESDataManager::_corndog ESDataManager::getCorndogFood() const { return _corndogFood; }
void ESDataManager::setCorndogFood(_corndog food) { _corndogFood = std::move(food); }

ESDataManager::_dovrincakepop ESDataManager::getDovrincakepopFood() const { return _dovrincakepopFood; }
void ESDataManager::setDovrincakepopFood(_dovrincakepop food) { _dovrincakepopFood = std::move(food); }

ESDataManager::_dovrincupcake ESDataManager::getDovrincupcakeFood() const { return _dovrincupcakeFood; }
void ESDataManager::setDovrincupcakeFood(_dovrincupcake food) { _dovrincupcakeFood = std::move(food); }

ESDataManager::FoodType ESDataManager::getCurrentFood() const { return _currentFood; }
void ESDataManager::setCurrentFood(FoodType food) { _currentFood = food; }

int ESDataManager::getAdsCount() const { return _adsCount; }
void ESDataManager::setAdsCount(int count) { _adsCount = count; }

bool ESDataManager::getShowRate() const { return _showRate; }
void ESDataManager::setShowRate(bool show) { _showRate = show; }

void ESDataManager::initDovrinCupcakeColor() {
    // A list that already has colours is kept, so repeated calls do not change the batter. The
    // three draws are independent, and the same colour can come up more than once.
    if (!_dovrincupcakeFood.colors.empty()) return;
    for (int i = 0; i < 3; ++i) _dovrincupcakeFood.colors.push_back(Random::uniformInt(1, 12));
}

int ESDataManager::getNextStep() const { return _nextStep; }

void ESDataManager::setNextStep(int step) {
    // The step itself is a plain member that starts at 0 in each process; only the unlocked mark
    // goes to the stored settings.
    _nextStep = step;
    setSodaStepUnlocked(step);
}

// ---------------------------------------------------------------- cut-fruit table

void ESDataManager::initCutConfig(QorCSVParse* table, int mode) {
    if (!ASSERT_LOG(table != nullptr, "initCutConfig: the table must not be null")) return;
    std::vector<_cutFood*> rows;
    // Column 0 is not read. Column 1 is the name, column 2 the piece count, and columns 3 to 10
    // hold up to four x, y pairs.
    for (int r = 1; r < table->getRows(); ++r) {
        auto* food = new _cutFood();
        food->rowIndex = r;
        food->fruitName = table->getData(r, 1);
        food->cutCount = readTruncatedNumber(table->getData(r, 2));
        // The first pair is stored whatever it holds, even (0, 0), so each row has at least one
        // cut point.
        food->cutPoints.emplace_back(static_cast<float>(readWholeNumber(table->getData(r, 3))),
                                     static_cast<float>(readWholeNumber(table->getData(r, 4))));
        // Later pairs until the first (0, 0), which ends the row.
        for (int col = 5; col <= 9; col += 2) {
            const int x = readWholeNumber(table->getData(r, col));
            const int y = readWholeNumber(table->getData(r, col + 1));
            // Cells 10, 20, 30, 40, 0, 0, 50, 60 from column 3 on give two points, (10, 20) and
            // (30, 40); the pair after the zeros is not reached. A pair with just one zero, such
            // as (0, 40), is a real point.
            if (x == 0 && y == 0) break;
            food->cutPoints.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        rows.push_back(food);
    }
    if (mode == 1) {
        // The old rows are deleted only after the new ones have been read in full. Any row pointer
        // a caller still holds from before the reload is dangling from here on.
        deleteRows(_cutFruitVector);
        _cutFruitVector = std::move(rows);
    } else {
        // In the other modes nothing takes over the rows, so they are freed here.
        deleteRows(rows);
    }
}

ESDataManager::_cutFood* ESDataManager::getCutFoodByName(const std::string& name) const {
    if (!ASSERT_LOG(!_cutFruitVector.empty(), "getCutFoodByName: the cut-fruit table is empty")) return nullptr;
    for (_cutFood* row : _cutFruitVector)
        if (row->fruitName == name) return row;
    // An unknown name gives the first row and no log line, so a caller that must know whether the
    // name matched has to compare fruitName itself.
    return _cutFruitVector.front();
}

ESDataManager::_cutFood* ESDataManager::getCutFoodByIndex(int position) const {
    if (!ASSERT_LOG(position >= 0 && position < static_cast<int>(_cutFruitVector.size()),
                    "getCutFoodByIndex: position out of range"))
        return nullptr;
    // Each data row is kept, bad ones included, so position 0 is the row with rowIndex 1.
    return _cutFruitVector[static_cast<size_t>(position)];
}

std::string ESDataManager::getFruitFlavorNameByIndex(int id) const {
    if (!ASSERT_LOG(id >= 0 && id < static_cast<int>(_fruitFlavorNames.size()),
                    "getFruitFlavorNameByIndex: id out of range"))
        return "";
    return _fruitFlavorNames[static_cast<size_t>(id)];
}

std::string ESDataManager::getCurrentFruitFlavorName() const {
    // Calling back() on an empty vector is undefined, so an empty list is turned away first. An id
    // outside the flavour list also gives an empty string, through getFruitFlavorNameByIndex().
    if (!ASSERT_LOG(!_sodaFood.fruitIds.empty(), "getCurrentFruitFlavorName: fruitIds is empty")) return "";
    return getFruitFlavorNameByIndex(_sodaFood.fruitIds.back());
}

int ESDataManager::getFruitCount() const { return static_cast<int>(_fruitFlavorNames.size()); }

// ---------------------------------------------------------------- resource names

std::string ESDataManager::getJuicePath() const {
    return format("res/dovrin_slushy/blender/blender1/mixture%d.png", _sodaFood.juiceColorIndex);
}

std::vector<std::string> ESDataManager::getJuiceCrashedPath() const {
    std::vector<std::string> paths;
    // Only the number of pieces matters: the pictures are taken from flavour id 0 upward. The
    // default single piece gives crashed_apple.png followed by the ice picture, so the result is
    // never empty.
    const int count = static_cast<int>(_sodaFood.crushedPieceIds.size());
    for (int i = 0; i < count; ++i) {
        const std::string name = getFruitFlavorNameByIndex(i);
        if (name.empty()) break;  // more pieces than flavours: the rest have no picture
        paths.push_back("res/3mix/1/crashedPiece/crashed_" + name + ".png");
    }
    paths.push_back("res/3mix/1/crashedPiece/crashed_ice.png");
    return paths;
}

std::vector<std::string> ESDataManager::getSprinklePath(int kind) const {
    std::vector<std::string> paths;
    FileUtils* files = FileUtils::getInstance();
    for (int n = 1; n <= 3; ++n) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "res/cake_pop/decoration/sprinkles/sprinkles%d_%d.png", kind, n);
        // Missing variants are skipped, so the position in the result is not the variant number:
        // with only 1 and 3 present, variant 3 is at position 1.
        if (files->isFileExist(buf)) paths.emplace_back(buf);
    }
    return paths;
}

// ---------------------------------------------------------------- saved pictures

void ESDataManager::removePaint() {
    FileUtils* files = FileUtils::getInstance();
    // The name is appended directly, so the writable path has to end with its own separator.
    const std::string path = files->getWritablePath() + kSharePicture;
    if (FileUtils::fileExistsOnDisk(path)) files->removeFile(path);
}

void ESDataManager::resetSodaShare() {
    removePaint();
    // Only the straw goes back to "none"; cup, cream, fruit and the other choices in the record
    // stay.
    _sodaFood.strawIndex = -1;
}

void ESDataManager::resetPopcornShare() {}

void ESDataManager::resetPizzaShare() {
    // These are the record's starting values; value1 and flag are left as they were.
    _texasPizzaFood.value2 = 1;
    _texasPizzaFood.value3 = -1;
    _texasPizzaFood.value4 = -1;
    _texasPizzaFood.point1 = Point(0.f, 0.f);
    _texasPizzaFood.point2 = Point(0.f, 0.f);
}

// ---------------------------------------------------------------- stored settings

bool ESDataManager::getIsFirstAnimation() {
    Settings* settings = Settings::getInstance();
    // A missing key counts as true, which is what makes the first call on a new installation
    // succeed.
    if (!settings->getBool(kFirstAnimationKey, true)) return false;
    settings->setBool(kFirstAnimationKey, false);
    return true;
}

bool ESDataManager::getSodaStepUnlocked(int step) {
    // The second argument is the answer when nothing is stored: step 0 and below count as
    // unlocked, and step 1 and up stay locked until setSodaStepUnlocked() has written their key.
    return Settings::getInstance()->getBool(stepKey(step), step < 1);
}

void ESDataManager::setSodaStepUnlocked(int step) {
    // Steps below 1 share one key, so -3 writes "step0" and no keys with negative numbers appear
    // in the settings.
    Settings::getInstance()->setBool(stepKey(step < 1 ? 0 : step), true);
}

int ESDataManager::getCoinNumber() { return Settings::getInstance()->getInt(kCoinNumberKey, 0); }

void ESDataManager::setCoinNumber(int coins) { Settings::getInstance()->setInt(kCoinNumberKey, coins); }
