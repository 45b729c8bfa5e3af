#pragma once

#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

// HTTP redirects followed only to the origin (scheme, host, port) of the
// request: credentials and data never travel to another server because it
// answered with a Location.
class SameOriginRedirects {
public:
    static bool sameOrigin(const QUrl& a, const QUrl& b);
    // Lets the request's redirects be checked one by one.
    static void apply(QNetworkRequest& request);
    // Allows the reply's redirects to its own origin and aborts on any other.
    static void watch(QNetworkReply* reply);
    // The address of a refused redirect, or an empty one.
    static QUrl refusedTarget(const QNetworkReply* reply);
};
