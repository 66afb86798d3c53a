#pragma once

#include "backend/BackendErrors.h"
#include "backend/HttpClient.h"

#include <exception>

// Readers of error replies, kept apart from the clients so the texts can be
// tested on their own.
namespace backend_errors {

// DatabaseError when the body is an object with a text "message", else HttpError.
std::exception_ptr databaseError(const HttpResponse& response);
// StorageError when the body is an object with a text "message", else HttpError.
std::exception_ptr storageError(const HttpResponse& response);

// The AuthError of an authentication error reply: the first text of "msg",
// "message", "error_description", "error" ("Unknown" for none); "Unexpected
// error" when the body is not an object whose such keys are all texts. The
// code is "code" for API version 2024-01-01 or later, else "error_code".
AuthError authError(const HttpResponse& response);

} // namespace backend_errors
