/*
 * Answers each request of the fallback platform before the call returns. Session, permission and
 * like-status calls all go through succeed, and graph requests and dialogs through noReply, so a
 * change to either helper changes the whole group. Nothing is stored, so the calls need no
 * particular order.
 */
#include "tindrel/social/NoPlatform.hpp"

namespace tindrel::social {

namespace {

void succeed(const IFacebook::SessionCallback& callback)
{
    // Callers may leave the callback out, and calling an empty std::function throws
    // std::bad_function_call.
    if (callback)
        callback(true, false, "");
}

void noReply(const IFacebook::ReplyCallback& callback)
{
    // A default-constructed Value stands for "no reply"; the caller's callback still runs, so code
    // waiting for it carries on.
    if (callback)
        callback(platform::runtime::Value());
}

} // namespace

void NoPlatform::openSessionWithReadPermissions(const Permissions&, SessionCallback callback) { succeed(callback); }
void NoPlatform::openSessionWithPublishPermissions(const Permissions&, SessionCallback callback) { succeed(callback); }
void NoPlatform::openSessionWithPermissions(const Permissions&, SessionCallback callback) { succeed(callback); }
void NoPlatform::reauthorizeSessionWithReadPermissions(const Permissions&, SessionCallback callback)
{
    succeed(callback);
}
void NoPlatform::reauthorizeSessionWithPublishPermissions(const Permissions&, SessionCallback callback)
{
    succeed(callback);
}
void NoPlatform::reauthorizeSessionWithPermissions(const Permissions&, const Permissions&, SessionCallback callback)
{
    succeed(callback);
}
void NoPlatform::checkPermissions(SessionCallback callback) { succeed(callback); }
void NoPlatform::getAppLikeStatus(SessionCallback callback) { succeed(callback); }

void NoPlatform::checkAuthStatus(AuthStatusCallback callback)
{
    if (callback)
        callback();
}

void NoPlatform::requestWithGraphPath(const std::string&, const platform::runtime::Value&, const std::string&,
                                      ReplyCallback callback)
{
    noReply(callback);
}

void NoPlatform::dialog(const std::string&, const platform::runtime::Value&, ReplyCallback callback, bool, bool)
{
    noReply(callback);
}

} // namespace tindrel::social
