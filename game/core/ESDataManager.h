// The game's one data store: a record per dessert, the dessert chosen for the batter scene, the
// cut-fruit table, the fruit flavour names and the few stored settings.
//
// Records are plain values. Every getter hands out a copy and every setter replaces the whole
// record, so a screen copies a record out, changes it, and writes it back:
//     auto soda = SingleTon<ESDataManager>::getInstance()->getSodaFood();
//     soda.strawIndex = 3;
//     SingleTon<ESDataManager>::getInstance()->setSodaFood(soda);
// Numbers that select pictures are 1-based; -1 means nothing is chosen. Setters never validate.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "framework/SingleTon.h"

class QorCSVParse;

class ESDataManager : public SingleTon<ESDataManager> {
    friend class SingleTon<ESDataManager>;

public:
    enum FoodType : int32_t {
        kFoodCakePop = 0,
        kFoodCupcake = 1,
    };

    // One row of "config/FruitCutConfig.csv".
    struct _cutFood {
        int rowIndex = 0;  // the table row it came from (1 for the first data row)
        int cutCount = 0;  // number of pieces
        std::string fruitName;
        std::vector<eng::Point> cutPoints;  // one to four
    };

    // The slushy.
    struct _soda {
        int cupIndex = 12;
        int creamIndex = -1;  // -1: no cream
        int spareValue = 1;
        // 0-based flavour ids; the last one is the current fruit.
        std::vector<int> fruitIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        // Only the length is read: the number of crushed-piece pictures.
        std::vector<int> crushedPieceIds{1};
        int juiceColorIndex = 1;
        int iceShapeIndex = 3;
        int strawIndex = -1;  // -1: no straw
        bool spareFlag = true;
        bool operator==(const _soda&) const = default;
    };

    // The cake pop.
    struct _dovrincakepop {
        std::vector<int> colors{2, 10, 11, 12};  // colour of each batter portion, by position
        int stickIndex = 1;
        int chocolateIndex = 1;
        bool spareFlag = true;
        bool operator==(const _dovrincakepop&) const = default;
    };

    // The cupcake.
    struct _dovrincupcake {
        std::vector<int> colors;  // colour of each batter layer; see initDovrinCupcakeColor
        int cupIndex = 1;
        int toppingIndex = 1;
        bool spareFlag = true;
        bool operator==(const _dovrincupcake&) const = default;
    };

    // Records of desserts this game does not make: they keep their defaults and nothing reads them.
    struct _cottonCandy {
        int value1 = 1;
        int value2 = 3;
        int value3 = 1;
        bool flag1 = false;
        bool flag2 = true;
        bool operator==(const _cottonCandy&) const = default;
    };
    struct _popcorn {
        int value1 = 1;
        int value2 = 1;
        int value3 = 1;
        bool operator==(const _popcorn&) const = default;
    };
    struct _texasPizza {
        int value1 = 1;
        int value2 = 1;
        int value3 = -1;
        int value4 = -1;
        eng::Point point1;
        eng::Point point2;
        bool flag = true;
        bool operator==(const _texasPizza&) const = default;
    };
    struct _pizzacone {
        int value1 = -1;
        int value2 = 1;
        int value3 = 1;
        bool operator==(const _pizzacone&) const = default;
    };
    struct _corndog {
        int value1 = 1;
        int value2 = -1;
        int value3 = -1;
        bool flag = true;
        bool operator==(const _corndog&) const = default;
    };

    ~ESDataManager() override;

    // The store's own table (not a copy); the store owns the rows.
    virtual const std::vector<_cutFood*>& getCutFruitVector() const;
    virtual _cottonCandy getCottonCandyFood() const;
    virtual void setCottonCandyFood(_cottonCandy food);
    virtual _soda getSodaFood() const;
    virtual void setSodaFood(_soda food);
    virtual _popcorn getPopcornFood() const;
    virtual void setPopcornFood(_popcorn food);
    virtual _texasPizza getTexasPizzaFood() const;
    virtual void setTexasPizzaFood(_texasPizza food);
    virtual _pizzacone getPizzaconeFood() const;
    virtual void setPizzaconeFood(_pizzacone food);
    virtual _corndog getCorndogFood() const;
    virtual void setCorndogFood(_corndog food);
    virtual _dovrincakepop getDovrincakepopFood() const;
    virtual void setDovrincakepopFood(_dovrincakepop food);
    virtual _dovrincupcake getDovrincupcakeFood() const;
    virtual void setDovrincupcakeFood(_dovrincupcake food);
    virtual FoodType getCurrentFood() const;
    virtual void setCurrentFood(FoodType food);
    virtual int getAdsCount() const;
    virtual void setAdsCount(int count);
    virtual bool getShowRate() const;
    virtual void setShowRate(bool show);

    // Fills an empty cupcake colour list with three colours from 1 to 12; a filled list stays.
    void initDovrinCupcakeColor();
    int getNextStep() const;
    // Keeps the slushy step reached and marks it unlocked in the stored settings.
    void setNextStep(int step);

    // ---- cut-fruit table and flavour names ----
    // Reads every data row (row 0 is the header). Mode 1 replaces the table with the rows read;
    // any other mode reads them and drops them.
    void initCutConfig(QorCSVParse* table, int mode);
    // The first row named exactly `name`, else the first row; null (logged) when the table is empty.
    _cutFood* getCutFoodByName(const std::string& name) const;
    // The row at a 0-based position; null (logged) outside the table.
    _cutFood* getCutFoodByIndex(int position) const;
    // The flavour name at id 0..14; "" (logged) outside that range.
    std::string getFruitFlavorNameByIndex(int id) const;
    // The flavour of the slushy's current fruit (the last of its fruitIds).
    std::string getCurrentFruitFlavorName() const;
    int getFruitCount() const;

    // ---- resource names from the slushy record ----
    std::string getJuicePath() const;
    std::vector<std::string> getJuiceCrashedPath() const;
    // The existing pictures of a sprinkle kind, variants 1 to 3 in order (may be empty).
    std::vector<std::string> getSprinklePath(int kind) const;

    // ---- saved pictures ----
    // Deletes "share_juice.png" from the writable folder when it is there.
    void removePaint();
    void resetSodaShare();
    void resetPopcornShare();
    void resetPizzaShare();

    // ---- stored settings ----
    // True exactly once per installation: the first call writes "FirstAnimation" false.
    bool getIsFirstAnimation();
    bool getSodaStepUnlocked(int step);
    void setSodaStepUnlocked(int step);
    int getCoinNumber();
    void setCoinNumber(int coins);

    static const char* const kCutConfigPath;

private:
    ESDataManager();

    static void deleteRows(std::vector<_cutFood*>& rows);

    std::vector<_cutFood*> _cutFruitVector;
    _cottonCandy _cottonCandyFood;
    _soda _sodaFood;
    _popcorn _popcornFood;
    _texasPizza _texasPizzaFood;
    _pizzacone _pizzaconeFood;
    _corndog _corndogFood;
    _dovrincakepop _dovrincakepopFood;
    _dovrincupcake _dovrincupcakeFood;
    FoodType _currentFood = kFoodCakePop;
    int _adsCount = 0;
    bool _showRate = true;
    std::vector<std::vector<std::string>> _stringTable;
    std::vector<std::string> _fruitFlavorNames;
    bool _spareFlag = true;
    int _nextStep = 0;
};
