/*
 * Puts the first tween of each chain on the game loop and counts the chains down as their last
 * tweens finish. start() wraps the completion handler of each last tween, and the wrapper reports
 * to onChainComplete(), which completes the action when none are left. The _completed flag is
 * shared by both so that completion happens once.
 */
#include "rivetfall/core/action/TweenWrapperAction.hpp"

#include <algorithm>

#include "platform/display/Tween.hpp"
#include "tindrel/Engine.hpp"
#include "tindrel/core/GameLoop.hpp"

namespace rivetfall::core::action {

using platform::display::Tween;

TweenWrapperAction::TweenWrapperAction(std::shared_ptr<Tween> tween, bool completeImmediately)
    : _completeImmediately(completeImmediately)
{
    if (tween)
        _tweens.push_back(std::move(tween));
}

TweenWrapperAction::TweenWrapperAction(std::vector<std::shared_ptr<Tween>> tweens, bool completeImmediately)
    : _tweens(std::move(tweens)), _completeImmediately(completeImmediately)
{
    // start() dereferences each entry, so null tweens are dropped here.
    std::erase(_tweens, nullptr);
}

void TweenWrapperAction::start()
{
    // A queue that pauses and resumes starts its current step again: the tweens run once.
    if (started()) {
        Action::start();
        return;
    }
    Action::start();
    if (_tweens.empty() || _completeImmediately) {
        // Set first, so that chains ending later do not complete the action again; the tweens are
        // still started below.
        _completed = true;
        complete();
    }
    auto* loop = tindrel::Engine::gameLoop();
    const std::weak_ptr<Object> weak = shared_from_this();
    for (const auto& first : _tweens) {
        // In a chain A, B, C the handler goes on C, while A identifies the chain and is the one
        // added to the loop.
        Tween* last = first.get();
        while (auto next = std::dynamic_pointer_cast<Tween>(last->nextTween()))
            last = next.get();
        const platform::display::AnimationCallback previous = last->onComplete();
        const Tween* chain = first.get();
        _running.push_back(chain);
        // The earlier handler is captured and run first, even when the action no longer exists by
        // then.
        last->setOnComplete(platform::runtime::Function::keyed(last, "tweenWrapperChainEnd", [weak, previous, chain] {
            if (previous)
                previous();
            if (const auto me = weak.lock())
                static_cast<TweenWrapperAction&>(*me).onChainComplete(chain);
        }));
        if (loop)
            loop->addAnimatable(first);
    }
}

void TweenWrapperAction::onChainComplete(const Tween* first)
{
    // A chain not in the list has been counted already, so a repeated report is ignored.
    const auto found = std::find(_running.begin(), _running.end(), first);
    if (found == _running.end())
        return;
    _running.erase(found);
    // With two chains the first end leaves one entry and does nothing more; the second empties the
    // list and completes.
    if (_running.empty() && !std::exchange(_completed, true))
        complete();
}

} // namespace rivetfall::core::action
