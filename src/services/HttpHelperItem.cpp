/*
 * Carries one transfer at a time and tracks it by its id, where 0 means idle. Send must be called
 * on an idle item, because it overwrites the id.
 */
#include "services/HttpHelperItem.h"

namespace meadow {

bool HttpHelperItem::isDone() const {
    WebRequests* web = WebRequests::Get();
    return _id == 0 || !web || !web->IsPending(_id);
}

void HttpHelperItem::Send(WebRequest request, Component* owner, HttpCallback callback) {
    WebRequests* web = WebRequests::Get();
    if (!web) return;
    Ref<HttpHelperItem> self(this);
    _id = web->Send(std::move(request), owner ? owner : this, [self, callback = std::move(callback)](WebResponse& r) {
        // The id is cleared before the callback runs, so a request started inside the callback can
        // reuse this item without its new id being wiped.
        if (HttpHelperItem* item = self.Get()) item->_id = 0;
        HttpAnswer answer;
        answer.reason = r.result;
        if (r.ok()) {
            answer.isError = false;
            answer.data = std::move(r.body);
        }
        if (callback) callback(answer);
    });
}

void HttpHelperItem::Cancel() {
    if (WebRequests* web = WebRequests::Get(); web && _id) web->Cancel(_id);
    _id = 0;
}

void HttpHelperItem::OnDestroy() { Cancel(); }

}  // namespace meadow
