/*
 * Holds a reply at each redirect until its target has been compared with the address first
 * requested. apply() must run on the request before it is sent and watch() on the reply it gives;
 * after a refusal, refusedTarget() reads the address back from a property of the reply.
 */
#include "platform/SameOriginRedirects.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int kMostRedirects = 5;
constexpr char kRefused[] = "pointage.refusedRedirect";

int portOf(const QUrl& url) {
    // An https address without a port counts as 443, so it equals one that spells out :443.
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}
} // namespace

bool SameOriginRedirects::sameOrigin(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

void SameOriginRedirects::apply(QNetworkRequest& request) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMostRedirects);
}

void SameOriginRedirects::watch(QNetworkReply* reply) {
    const QUrl origin = reply->request().url();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
        // A Location may be relative; it is completed before the comparison.
        const QUrl absolute = origin.resolved(target);
        if (sameOrigin(absolute, origin)) {
            emit reply->redirectAllowed();
            return;
        }
        // Stored before abort(), which emits finished() at once: its listeners can already ask for
        // the target.
        reply->setProperty(kRefused, absolute);
        reply->abort();
    });
}

QUrl SameOriginRedirects::refusedTarget(const QNetworkReply* reply) {
    return reply->property(kRefused).toUrl();
}
