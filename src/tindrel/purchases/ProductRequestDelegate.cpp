/*
 * Posts product and claim requests to the backend and reduces each outcome to one answer callback.
 * Both requests check the secret, gather their parameters from the engine's current state and pass
 * them to a shared post helper, which signs the request and binds reply and failure to that
 * request's own callback. A failed request is answered with false.
 */
#include "tindrel/purchases/ProductRequestDelegate.hpp"

#include <memory>

#include "tindrel/Engine.hpp"
#include "tindrel/PlatformProperties.hpp"
#include "tindrel/TindrelProperties.hpp"
#include "tindrel/remote/http/HMACAuthenticator.hpp"
#include "tindrel/remote/http/JSONResponse.hpp"
#include "tindrel/remote/http/Request.hpp"
#include "tindrel/social/IFacebook.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::purchases {

using platform::runtime::Value;
using remote::http::Request;
using remote::http::Response;
using utils::Debugger;

namespace {

/// One request under way: it holds its own answer until its outcome arrives.
template <class Answer> struct Pending : std::enable_shared_from_this<Pending<Answer>> {
    explicit Pending(Answer a) : answer(std::move(a)) {}
    Answer answer;
};

// Joins the three parts without adding separators: a call "info/" with version "2" ends the
// address in "info/2". Without properties the result is empty.
std::string urlOf(const std::string& call)
{
    const auto* properties = Engine::properties();
    if (!properties)
        return "";
    return properties->backendBaseUrl + call + properties->backendVersion;
}

std::string secret()
{
    const auto* record = Engine::platformProperties();
    return record ? record->backendSecret : std::string();
}

// An absent platform gives an empty id, which is still sent as a parameter.
std::string userId()
{
    const auto& platform = Engine::socialPlatform();
    return platform ? platform->userID() : std::string();
}

std::string accessToken()
{
    const auto& platform = Engine::socialPlatform();
    return platform ? platform->accessToken() : std::string();
}

template <class Answer, class OnReply, class OnFailure>
void post(const std::string& url, Value params, Answer answer, OnReply onReply, OnFailure onFailure)
{
    // Both handlers share this holder, so the answer lives as long as either of them does, even
    // after the calling method has returned.
    auto pending = std::make_shared<Pending<Answer>>(std::move(answer));
    auto request =
        std::make_shared<Request>(url, std::move(params), std::make_shared<remote::http::JSONResponse>(),
                                  Request::METHOD_POST, std::make_shared<remote::http::HMACAuthenticator>(secret()));
    // The holder's address tells this request's handlers from those of another; it cannot be
    // reused while a handler still keeps the holder alive.
    request->setOnSuccess(Request::ResponseCallback::keyed(
        pending.get(), "reply",
        [pending, onReply](std::shared_ptr<Response> response) { onReply(pending->answer, response->params()); }));
    request->setOnError(Request::ResponseCallback::keyed(
        pending.get(), "error", [pending, onFailure](std::shared_ptr<Response>) { onFailure(pending->answer); }));
    request->send();
}

} // namespace

// Exact matches only: the number 2 and the text "true" both count as no.
bool ProductRequestDelegate::isYes(const Value& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return value.toNumber() == 1.0;
    return value.isString() && value.toString() == "1";
}

void ProductRequestDelegate::requestProductInfo(const std::vector<std::string>& productIds, ProductInfoAnswer answer)
{
    // Checked before anything is built; the refusal is given synchronously, before this method
    // returns.
    if (secret().empty()) {
        Debugger::logError(this, NO_SECRET_ERROR);
        if (answer)
            answer(false, Value());
        return;
    }
    platform::runtime::ValueList ids;
    for (const auto& id : productIds)
        ids.emplace_back(id);
    auto params = Value::map(
        {{"productIds", Value::fromList(std::move(ids))}, {"platformID", userId()}, {"accessToken", accessToken()}});
    const auto* properties = Engine::properties();
    post(
        urlOf(properties ? properties->infoServiceCall : std::string()), params, std::move(answer),
        [](const ProductInfoAnswer& a, const Value& reply) {
            // An absent products member is passed on as null.
            if (a)
                a(isYes(reply.get("success")), reply.has("products") ? reply.get("products") : Value());
        },
        [](const ProductInfoAnswer& a) {
            if (a)
                a(false, Value());
        });
}

void ProductRequestDelegate::verifyPurchaseWithServer(const std::string& transactionId, const std::string& productId,
                                                      ClaimAnswer answer)
{
    if (secret().empty()) {
        Debugger::logError(this, NO_SECRET_ERROR);
        if (answer)
            answer(false);
        return;
    }
    auto params = Value::map({{"paymentId", transactionId}, {"productId", productId}, {"platformID", userId()}});
    const auto* properties = Engine::properties();
    post(
        urlOf(properties ? properties->claimServiceCall : std::string()), params, std::move(answer),
        [](const ClaimAnswer& a, const Value& reply) {
            // The nested member decides: {"product": {"success": "1"}} confirms the claim, while
            // {"success": 1} alone does not.
            if (a)
                a(reply.isMap() && reply.has("product") && isYes(reply.get("product").get("success")));
        },
        [](const ClaimAnswer& a) {
            // The caller cannot tell a failed request from a claim the backend refused.
            if (a)
                a(false);
        });
}

} // namespace tindrel::purchases
