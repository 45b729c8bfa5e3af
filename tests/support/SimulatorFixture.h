#pragma once

#include "simulator/SimulatedServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QUrl>
#include <memory>

// The simulated intranet server started in-process on 127.0.0.1 (port 0)
// for a test; it stops when the pointer goes.
std::unique_ptr<SimulatedServer> startSimulator(const QJsonObject& scenario);
// The demo scenario of simulator/scenarios/demo.json.
std::unique_ptr<SimulatedServer> startDemoSimulator();
// Three children over two days (4 and 5 January 2027), one criterion
// (GRP), kinds of information, a version: small enough to reason about.
QJsonObject smallScenario();
// The canteen (CANT, one element REPAS, every child expected "P") on those
// days, from the first to the last.
QJsonObject canteenActivity(const QJsonArray& days);
// `children` children K001..., each at the canteen (one element) on 4 and 5
// January 2027, and one kind of complementary information.
QJsonObject peopleScenario(int children);

struct HttpAnswer {
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};
// A GET over real HTTP, waited for.
HttpAnswer httpGet(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {});
HttpAnswer httpPost(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                    const QList<QPair<QByteArray, QByteArray>>& headers = {});
