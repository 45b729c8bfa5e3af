#pragma once

#include <QProcess>
#include <QUrl>

// The spyne test service (fixtures/spyne_service.py) run by Debian's
// /usr/bin/python3 on 127.0.0.1, on a free port; stopped with the object.
class SpyneService {
public:
    SpyneService() = default;
    ~SpyneService() { stop(); }
    SpyneService(const SpyneService&) = delete;
    SpyneService& operator=(const SpyneService&) = delete;

    // False, with the reason, when it did not start.
    bool start(QString* error);
    void stop();
    QUrl baseUrl() const { return m_base; }

private:
    QProcess m_process;
    QUrl m_base;
};
