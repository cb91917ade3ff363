#pragma once
// The outcome of a file or format operation: success, or failure with the reason in the words the
// user is shown. File code returns it and never prompts; the window that asked decides how to show
// the reason.
#include <QString>

#include <utility>

namespace base {

class [[nodiscard]] Result {
public:
    Result() = default; // success
    static Result Ok() { return Result(); }
    static Result Fail(QString reason) {
        Result r;
        r.ok_ = false;
        r.reason_ = std::move(reason);
        return r;
    }

    bool IsOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Empty on success.
    const QString& Reason() const { return reason_; }

private:
    bool ok_ = true;
    QString reason_;
};

} // namespace base
