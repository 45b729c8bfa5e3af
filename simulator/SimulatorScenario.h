#pragma once

#include "simulator/SimulatorSchema.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrlQuery>
#include <functional>

// The data the simulated intranet server answers from: a JSON scenario of
// tablets, settings, criteria, kinds of complementary information, children
// with their activities, elements or disciplines and expected attendance
// records, their information lines, and the application's versions. Each
// operation takes its request and gives its answer as JSON records of the
// service's types (SimulatorSchema writes them).
class SimulatorScenario {
public:
    bool load(const QJsonObject& scenario, QString* error = nullptr);
    bool loadFile(const QString& path, QString* error = nullptr);

    QJsonObject mobileParametre(const QJsonObject& request) const;
    QJsonObject mobileMaj(const QJsonObject& request) const;
    QJsonObject mobileInfoComplementaire(const QJsonObject& request) const;
    QJsonObject mobileRestrictionDate(const QJsonObject& request) const;
    QJsonObject totalJour(const QJsonObject& request) const;
    QJsonObject traitePointages(const QJsonObject& request) const;
    // The answer of an operation that could not serve: "1" the server's
    // database is out of reach, "2" the tablet code is unknown.
    QJsonObject errorAnswer(const QString& operation, const QString& code) const;
    // MobilePersonne answers by resultOf() only: its pages are written from
    // the records' texts, written once at load.
    QJsonObject answer(const QString& operation, const QJsonObject& request) const;
    // The result element of an operation's answer to a request, as the
    // service writes it (UTF-8); written() writes a JSON answer so.
    QByteArray resultOf(const QString& operation, const QJsonObject& request) const;
    static QByteArray written(const QString& operation, const QJsonObject& answer);

    // The update package, served when the form fields (or the query of the
    // encrypted form) name the announced version.
    bool documentRequested(const QUrlQuery& form, const QString& query) const;
    QByteArray package() const { return m_package; }

    QString authLogin() const { return m_authLogin; }
    QString authPassword() const { return m_authPassword; }

    int childCount() const { return m_children.size(); }
    int recordCount() const { return m_records.size(); }
    QList<QDate> days() const;
    const QJsonObject& source() const { return m_source; }

    // A day as a request carries it: the calendar day of an xsd:dateTime in
    // UTC (the tablet sends its local days shifted so that their UTC fields
    // read the local ones), or of a plain date.
    static QDate dayOf(const QString& text);

private:
    // Each part of a child keeps its own fields as the answers write them.
    struct Sub {
        QJsonObject fields;
        SimulatorSchema::WrittenFields written;
        bool discipline = false;
        QList<int> records;
    };
    struct Activity {
        QJsonObject fields;
        SimulatorSchema::WrittenFields written;
        QList<Sub> subs;
    };
    struct Child {
        QJsonObject fields;
        SimulatorSchema::WrittenFields written;
        QList<Activity> activities;
        QJsonArray infos;
    };
    struct Record {
        int child = 0, activity = 0, sub = 0;
        QJsonObject fields;
        QDate day;
        QByteArray element; // the whole mbPointage element
    };
    struct Choice {
        QString code;
        QSet<QString> values;
    };

    QList<Choice> parents(const QJsonValue& critereParent) const;
    bool passes(const Record& r, const QList<Choice>& choices) const;
    // Code and label of a criterion for one record; "VIDE" when it has none.
    std::pair<QString, QString> valueOf(const QString& criterion, const Record& r) const;
    using Keep = std::function<bool(const Record&)>;
    bool hasRecord(const Child& c, const Keep& keep) const;
    // Appends the child's element with its activities and sub-items that
    // hold a kept record.
    void appendChild(QByteArray& out, const Child& c, const Keep& keep) const;
    QByteArray mobilePersonne(const QJsonObject& request) const;
    void writeParts();
    QJsonArray criterionValues(const QJsonObject& criterion) const;
    QJsonObject ok() const;
    const Child* child(const QString& code) const;

    QJsonObject m_source;
    QJsonArray m_tablets;
    QJsonObject m_settings;
    QJsonArray m_criteria;
    QJsonArray m_valuesPerDay;
    QJsonArray m_kinds;
    QJsonObject m_version;
    QJsonArray m_rejections;
    QByteArray m_package;
    QString m_authLogin, m_authPassword;
    QList<Child> m_children;
    QList<Record> m_records;
};
