#pragma once
#include "tindrel/remote/http/Response.hpp"

namespace tindrel::remote::http {

/// A response whose content is the reply text parsed as JSON: any JSON value is accepted
/// (an object, a list, a number, a text); text that does not parse is refused with the
/// parser's message, " : " and the reply text as the error, and a reply longer than
/// SizeLimit::SERVER_REPLY with the refusal alone ("Refused a server reply of N bytes: ...").
class JSONResponse : public Response {
public:
    using Response::Response;

    bool setParams(const platform::runtime::Value& value) override;
};

} // namespace tindrel::remote::http
