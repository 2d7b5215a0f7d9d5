/*
 * Each call starts its picture on the screen and then passes on to the headless base together with
 * its callback, and the base's answer moves the fight on. Bomb throws and the wait for the next
 * opponent wrap that callback, so that the bomb count or the screen is brought up to date before
 * the controller continues. The summary goes to the screen alone, and the extra-moves offer goes
 * to a handler or a dialog.
 */
#include "rivetfall/ui/screen/game/ScreenFightPresenter.hpp"

#include <memory>
#include <utility>

#include "rivetfall/data/TweakableData.hpp"
#include "rivetfall/ui/screen/NeedMoreDialog.hpp"
#include "rivetfall/ui/screen/game/GameScreen.hpp"
#include "tindrel/analytics/AnalyticsManager.hpp"
#include "tindrel/analytics/tallyra/TallyraActionEvent.hpp"
#include "tindrel/analytics/tallyra/TallyraCurrencyEvent.hpp"
#include "tindrel/core/LayoutManager.hpp"
#include "tindrel/core/ScreenManager.hpp"

namespace rivetfall::ui::screen::game {

using platform::runtime::Value;
namespace fight = rivetfall::game::fight;

ScreenFightPresenter::ScreenFightPresenter(GameScreen& screen, fight::FightClocks& clocks, double countdownStepTime)
    : HeadlessFightPresenter(clocks, countdownStepTime), _screen(screen)
{
}

void ScreenFightPresenter::showCountdownStep(int step, bool last, Done done)
{
    // The image gets the base's own step time, so a change of that value reaches picture and
    // timing together.
    _screen.showCountdownImage(step, last, countdownStepTime());
    HeadlessFightPresenter::showCountdownStep(step, last, std::move(done));
}

void ScreenFightPresenter::fadeInBoard(Done done)
{
    _screen.fadeBoard(true);
    HeadlessFightPresenter::fadeInBoard(std::move(done));
}

void ScreenFightPresenter::fadeOutBoard(Done done)
{
    _screen.fadeBoard(false);
    HeadlessFightPresenter::fadeOutBoard(std::move(done));
}

void ScreenFightPresenter::playFinishingBlow(int senderId, int targetId, const fight::AttackPresentation& attack,
                                             Done onHit)
{
    // The overlays need only the combo; sender and target matter to the base call alone.
    _screen.startFinishingBlowEffects(attack.combo);
    HeadlessFightPresenter::playFinishingBlow(senderId, targetId, attack, std::move(onHit));
}

void ScreenFightPresenter::throwBomb(int targetId, Done onLanded, Done onExploded)
{
    // The screen gets the count before this throw: two bombs in a row get 0 and 1. If one then
    // explodes, the next gets 1 again, so the number spreads starts and does not identify a bomb.
    _screen.launchBombSprite(targetId, _bombsInFlight++);
    HeadlessFightPresenter::throwBomb(targetId, std::move(onLanded), [this, onExploded = std::move(onExploded)] {
        // The count drops before onExploded runs, so a bomb thrown from inside that callback
        // already sees the lower number.
        if (_bombsInFlight > 0)
            --_bombsInFlight;
        if (onExploded)
            onExploded();
    });
}

void ScreenFightPresenter::showBonusStats(int score, int coins, Done onShown)
{
    _screen.showBonusStatsForHit(score, coins);
    HeadlessFightPresenter::showBonusStats(score, coins, std::move(onShown));
}

void ScreenFightPresenter::showTextEffect(const std::string& layout, Done done)
{
    _screen.createTextEffect(layout);
    HeadlessFightPresenter::showTextEffect(layout, std::move(done));
}

void ScreenFightPresenter::waitForNextOpponent(Done done)
{
    // The screen is prepared after the wait and before done, because the controller may use the
    // new opponent as soon as done is called.
    HeadlessFightPresenter::waitForNextOpponent([this, done = std::move(done)] {
        _screen.prepareNextOpponent();
        if (done)
            done();
    });
}

void ScreenFightPresenter::offerExtraMoves(std::function<void(int)> accept, Done decline)
{
    // Set before anyone is asked: a handler may answer at once, and the flag would otherwise stay
    // true after the answer.
    _offerOpen = true;
    // Exactly one answer reaches the controller, whoever gives it.
    auto answered = std::make_shared<bool>(false);
    // The answered flag is shared through a pointer because these callbacks are copied; every copy
    // must see the first answer.
    auto onAccept = [this, answered, accept = std::move(accept)](int moves) {
        if (*answered)
            return;
        *answered = true;
        // Cleared before the call, so that an offer opened from inside accept keeps its own open
        // flag.
        _offerOpen = false;
        accept(moves);
    };
    auto onDecline = [this, answered, decline = std::move(decline)] {
        if (*answered)
            return;
        *answered = true;
        _offerOpen = false;
        decline();
    };
    if (_offerHandler) {
        _offerHandler(onAccept, onDecline);
        return;
    }
    openNeedMoreMovesDialog(onAccept, onDecline);
}

void ScreenFightPresenter::openNeedMoreMovesDialog(const std::function<void(int)>& accept, const Done& decline)
{
    using tindrel::core::ScreenManager;
    auto dialog = tindrel::core::LayoutManager::instance().createScreen(NeedMoreDialog::LAYOUT);
    if (!dialog) {
        // Without a dialog nobody could answer, so the offer is declined and the fight does not
        // wait for ever.
        decline();
        return;
    }
    const int socialMoves = data::TweakableData::getIntData("needMoreMovesSocialReward");
    const int purchaseMoves = _offerMoves;
    const int cost = _offerCost;
    // The callback takes its values and both answers by copy, since it may run after this function
    // has returned. The terms are thus those at opening, even if setOfferTerms is called later.
    ScreenManager::instance().pushScreen(
        ScreenManager::SCREEN_LAYER_DIALOG, dialog,
        [socialMoves, purchaseMoves, cost, accept, decline](const ScreenManager::Screen& shown) {
            auto* offer = dynamic_cast<NeedMoreDialog*>(shown.get());
            if (!offer) {
                // A screen of another type cannot take the offer, so it counts as a decline too.
                decline();
                return;
            }
            offer->setupDialog(
                NeedMoreDialog::NEED_MORE_TYPE_MOVES, socialMoves, purchaseMoves,
                [socialMoves, accept] {
                    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(
                        std::make_shared<tindrel::analytics::tallyra::TallyraActionEvent>("needMoreMovesSocialReward"));
                    accept(socialMoves);
                },
                [purchaseMoves, cost, accept] {
                    auto event = std::make_shared<tindrel::analytics::tallyra::TallyraCurrencyEvent>();
                    event->addCurrencyOut("qbits", cost, "Unknown", "", "moves", "", "moves", purchaseMoves, 1,
                                          "moves");
                    tindrel::analytics::AnalyticsManager::instance().sendAnalytic(event);
                    accept(purchaseMoves);
                },
                decline);
        });
}

void ScreenFightPresenter::showFightEnd(bool playerWon, bool outOfMoves, Done done)
{
    _screen.showFightEndEffects(playerWon, outOfMoves);
    HeadlessFightPresenter::showFightEnd(playerWon, outOfMoves, std::move(done));
}

void ScreenFightPresenter::showBonusRound(int round, int tiles, Done onHit)
{
    _screen.showBonusRoundEffects();
    HeadlessFightPresenter::showBonusRound(round, tiles, std::move(onHit));
}

void ScreenFightPresenter::showSummary(int status, const data::MissionCompleteInfo* record, Done continued)
{
    // The base method is not called here: the screen alone holds continued, and the fight goes on
    // when that is called.
    note("summary " + std::to_string(status));
    _screen.showSummary(status, record, std::move(continued));
}

void ScreenFightPresenter::showLowHealthWarning(bool shown)
{
    _screen.showLowHealthWarning(shown);
    HeadlessFightPresenter::showLowHealthWarning(shown);
}

} // namespace rivetfall::ui::screen::game
