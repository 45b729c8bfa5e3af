#!/usr/bin/env python3
"""Writes the demo scenario of the simulated intranet server.

Two weeks of expected attendance from a Monday for about 150 children of
three schools: school restaurant and after-school care (hours), Wednesday
leisure centre, and the afternoon workshops held as disciplines in two time
slots. Two tablets: TAB-DEMO enters presences in mode "P", TAB-02 in mode "C"
(a tap on a planned value asks whether to cancel it). A few children's records
are refused by the server at unloading, and one child has two files (the
after-school care is under a second file, with its own authorised persons).
Deterministic: the same children, names and files whatever the first day.
Usage: generate_demo.py [--first-day YYYY-MM-DD] [OUTPUT]
  (defaults: Monday 4 January 2027, demo.json beside this script)
"""
import argparse
import datetime
import json
import os
import random
import sys

rng = random.Random(2027)

GIRLS = ["Emma", "Jade", "Louise", "Alice", "Chloé", "Lina", "Léa", "Rose", "Anna", "Mila", "Julia", "Ambre",
         "Inès", "Léna", "Zoé", "Manon", "Camille", "Juliette", "Lou", "Agathe", "Margaux", "Clémence", "Élise",
         "Capucine", "Noémie", "Salomé", "Romane", "Maëlys", "Héloïse", "Anaïs"]
BOYS = ["Gabriel", "Léo", "Raphaël", "Louis", "Arthur", "Jules", "Adam", "Lucas", "Hugo", "Maël", "Noah",
        "Sacha", "Paul", "Nathan", "Gabin", "Aaron", "Tom", "Théo", "Mathis", "Timéo", "Éthan", "Baptiste",
        "Clément", "Maxime", "Antoine", "Valentin", "Bastien", "Corentin", "Félix", "Noé"]
NAMES = ["Martin", "Bernard", "Thomas", "Petit", "Robert", "Richard", "Durand", "Dubois", "Moreau", "Laurent",
         "Simon", "Michel", "Lefèvre", "Leroy", "Roux", "David", "Bertrand", "Morel", "Fournier", "Girard",
         "Bonnet", "Dupont", "Lambert", "Fontaine", "Rousseau", "Vincent", "Muller", "Lefèbvre", "Faure",
         "André", "Mercier", "Blanc", "Guérin", "Boyer", "Garnier", "Chevalier", "François", "Legrand",
         "Gauthier", "Garcia", "Perrin", "Robin", "Clément", "Morin", "Nicolas", "Henry", "Roussel", "Mathieu",
         "Gautier", "Masson", "Marchand", "Duval", "Denis", "Dumont", "Marie", "Lemaire", "Noël", "Meyer",
         "Dufour", "Meunier", "Brun", "Blanchard", "Giraud", "Joly", "Rivière", "Lucas", "Brunet", "Gaillard",
         "Barbier", "Arnaud", "Martinez", "Gérard", "Roche", "Renard", "Schmitt", "Roy", "Leroux", "Colin",
         "Vidal", "Caron", "Picard", "Roger", "Fabre", "Aubert", "Lemoine", "Renaud", "Dumas", "Lacroix"]
ADULTS = ["Sophie", "Nicolas", "Isabelle", "Stéphane", "Nathalie", "Julien", "Céline", "Sébastien", "Aurélie",
          "Christophe", "Sandrine", "Frédéric", "Virginie", "Olivier", "Émilie", "Jérôme"]

SCHOOLS = [("ECJF", "École Jules Ferry"), ("ECMC", "École Marie Curie"), ("ECJJ", "École Jean Jaurès")]
LEVELS = [("CP", "Cours préparatoire", 6), ("CE1", "Cours élémentaire 1", 7), ("CE2", "Cours élémentaire 2", 8),
          ("CM1", "Cours moyen 1", 9), ("CM2", "Cours moyen 2", 10)]
GROUPS = {"CP": ("PET", "Les Petits"), "CE1": ("PET", "Les Petits"), "CE2": ("MOY", "Les Moyens"),
          "CM1": ("GRA", "Les Grands"), "CM2": ("GRA", "Les Grands")}
PERI = ("PERI", "Accueils périscolaires")
CLSH = ("CLSH", "Centre de loisirs Les Tilleuls")
WORKSHOPS = [("THEA", "Théâtre"), ("JUDO", "Judo"), ("ARTP", "Arts plastiques"), ("CHOR", "Chorale"),
             ("ECHE", "Échecs")]
SLOTS = {1: (1330, 1430), 2: (1440, 1540)}

# The committed demo.json starts on this Monday; the tests read its fixed days.
DEFAULT_FIRST_DAY = datetime.date(2027, 1, 4)


def school_days(first):
    """The ten weekdays of the two weeks from Monday FIRST."""
    return [first + datetime.timedelta(d) for d in range(14) if (first + datetime.timedelta(d)).weekday() < 5]


def iso(day):
    return day.isoformat()


def phone():
    return "06 " + " ".join("%02d" % rng.randint(0, 99) for _ in range(4))


def organisation(structure, school, level, klass, group):
    return {"CodeStr": structure[0], "LibelleStr": structure[1],
            "CodeEcole": school[0], "LibelleEcole": school[1],
            "CodeNiveau": level[0], "LibelleNiveau": level[1],
            "CodeClasse": klass[0], "LibelleClasse": klass[1],
            "CodeGroupe": group[0], "LibelleGroupe": group[1]}


def planned(days, absent_rate, **fields):
    """Expected records of one sub-item: one entry for the present days, one for the absent ones."""
    present = [iso(d) for d in days if rng.random() >= absent_rate]
    absent = [iso(d) for d in days if iso(d) not in present]
    out = []
    if present:
        out.append(dict(fields, jours=present, IndicateurPrevu="P"))
    if absent:
        out.append(dict(fields, jours=absent, IndicateurPrevu="A"))
    return out


def child_activities(period, code, school, level, klass, group):
    acts = []
    weekdays = [d for d in period if d.weekday() != 2]
    org = organisation(PERI, school, level, klass, group)
    if rng.random() < 0.8:
        days = [d for d in weekdays if rng.random() < 0.9]
        acts.append(dict(org, CodeActi="CANT", CodeActiEdi="CANT", LibelleActi="Restauration scolaire",
                         DateDebut=iso(period[0]), DateFin=iso(period[-1]), TypePtg="P", TypePtgHorAvecPrev="N",
                         IsTap=0, ordre=1,
                         ListeElements=[{"CodeElement": "REPAS", "CodeElementEdi": "REP", "LibelleElem": "Repas",
                                         "TypePtg": "N", "PtgAuto": "", "ordre": 1,
                                         "ListePointages": planned(days, 0.05, Valeur="1")}]))
    if rng.random() < 0.55:
        elements = []
        if rng.random() < 0.6:
            elements.append({"CodeElement": "MATIN", "CodeElementEdi": "MAT", "LibelleElem": "Accueil du matin",
                             "TypePtg": "O", "PtgAuto": "", "ordre": 1,
                             "ListePointages": planned([d for d in weekdays if rng.random() < 0.8], 0.05,
                                                       Heudeb=rng.choice([730, 745, 800]), Heufin=830,
                                                       Lsheudeb=700, Lsheufin=845)})
        elements.append({"CodeElement": "SOIR", "CodeElementEdi": "SOI", "LibelleElem": "Accueil du soir",
                         "TypePtg": "O", "PtgAuto": "F", "ordre": 2,
                         "ListePointages": planned([d for d in weekdays if rng.random() < 0.8], 0.05,
                                                   Heudeb=1630, Heufin=rng.choice([1730, 1800, 1830]),
                                                   Lsheudeb=1630, Lsheufin=1900)})
        # Of kind "P": its hours sub-items each get arrival and departure cells
        # in the grid (the sub-items of an activity of kind "H" hold presences).
        acts.append(dict(org, CodeActi="PERI", CodeActiEdi="PERI", LibelleActi="Accueil périscolaire",
                         DateDebut=iso(period[0]), DateFin=iso(period[-1]), TypePtg="P", TypePtgHorAvecPrev="N",
                         IsTap=0, ordre=2, ListeElements=elements))
    if rng.random() < 0.5:
        days = [d for d in period if d.weekday() in (1, 4)]
        disciplines = []
        for slot, workshop in zip(sorted(SLOTS), rng.sample(WORKSHOPS, rng.choice([1, 2]))):
            start, end = SLOTS[slot]
            disciplines.append({"CodeDiscipline": workshop[0], "CodeDisciplineEdi": workshop[0],
                                "LibelleDisc": workshop[1], "TypePtg": "N", "PtgAuto": "", "ordre": slot,
                                "ListePointages": planned(days, 0.05, CodeCreneau=slot, Heudeb=start, Heufin=end,
                                                          Lsheudeb=start, Lsheufin=end)})
        acts.append(dict(org, CodeActi="TAP", CodeActiEdi="TAP", LibelleActi="Ateliers périscolaires",
                         DateDebut=iso(period[0]), DateFin=iso(period[-1]), TypePtg="P", TypePtgHorAvecPrev="N",
                         IsTap=1, ordre=3, ListeDisciplines=disciplines))
    if rng.random() < 0.45:
        days = [d for d in period if d.weekday() == 2]
        org = organisation(CLSH, school, level, klass, group)
        elements = [{"CodeElement": c, "CodeElementEdi": e, "LibelleElem": l, "TypePtg": "N", "PtgAuto": "",
                     "ordre": i + 1, "ListePointages": planned(days, 0.1)}
                    for i, (c, e, l) in enumerate([("MATI", "MAT", "Matinée"), ("REPA", "REP", "Repas"),
                                                   ("APMI", "APM", "Après-midi")]) if i != 1 or rng.random() < 0.8]
        acts.append(dict(org, CodeActi="MERC", CodeActiEdi="MERC", LibelleActi="Mercredi au centre de loisirs",
                         DateDebut=iso(period[0]), DateFin=iso(period[-1]), TypePtg="P", TypePtgHorAvecPrev="N",
                         IsTap=0, ordre=4, ListeElements=elements))
    if not acts:
        return child_activities(period, code, school, level, klass, group)
    return acts


def infos(dossier, family):
    lines = []
    health = rng.choice(["", "", "", "Asthme : Ventoline dans le cartable", "Allergie aux arachides (PAI)",
                         "Lunettes à porter en activité", "Eczéma : crème fournie par la famille"])
    if health:
        lines.append({"Code": "SANTE", "NumeroDossier": "", "TypeAffichage": "LIBELL", "Libelle": "Santé",
                      "OrderInfo": 1, "OrderLigne": 1, "Value": health})
    diet = rng.choice(["", "", "Sans porc", "Végétarien", "Sans lactose"])
    if diet:
        lines.append({"Code": "REGIME", "NumeroDossier": "", "TypeAffichage": "MULTI",
                      "Libelle": "Régime alimentaire", "OrderInfo": 2, "OrderLigne": 1, "Value": diet})
    for i, who in enumerate(rng.sample(ADULTS, rng.choice([1, 2, 3]))):
        relation = ["Mère", "Père", "Grand-parent", "Voisin"][min(i, 3)]
        lines.append({"Code": "CONTACT", "NumeroDossier": dossier, "TypeAffichage": "GRILLE",
                      "Libelle": "Personnes autorisées", "OrderInfo": 3, "OrderLigne": i + 1,
                      "Value": "%s %s (%s) %s" % (who, family, relation, phone())})
    return lines


def children(days):
    out = []
    number = 0
    family_no = 0
    while number < 150:
        family_no += 1
        family = rng.choice(NAMES)
        dossier = "F%05d" % (1000 + family_no)
        for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
            if number >= 150:
                break
            number += 1
            girl = rng.random() < 0.5
            level = rng.choice(LEVELS)
            school = rng.choice(SCHOOLS)
            klass = (school[0][2:] + "-" + level[0], "%s %s" % (level[0], school[1].split(" ", 1)[1]))
            code = "E%05d" % (20000 + number)
            out.append({
                "CodePers": code, "Nom": family.upper(), "Prenom": rng.choice(GIRLS if girl else BOYS),
                "Sexe": "F" if girl else "M", "Age": "%d ans" % (level[2] + rng.choice([0, 0, 1])),
                "NumDossier": dossier, "TypeIns": "ENF",
                "Observation": rng.choice(["", "", "", "Part à 16h le vendredi", "Récupéré par sa grand-mère"]),
                "Observation2": "", "RentreSeul": "O" if level[0] in ("CM1", "CM2") and rng.random() < 0.3 else "N",
                "TelPortable": phone(), "Pai": "O" if rng.random() < 0.08 else "N",
                "DroitImage": "N" if rng.random() < 0.1 else "O", "Handicape": "O" if rng.random() < 0.03 else "N",
                "ListeActivites": child_activities(days, code, school, level, klass, GROUPS[level[0]]),
                "infos": infos(dossier, family),
            })
    return out


def second_file(kids):
    """Puts the after-school care of one child under a second file, as for a child whose parents each
    hold a file: the care's records and a second list of authorised persons carry the second number."""
    names = [(k["Nom"], k["Prenom"]) for k in kids]
    for k in kids:
        codes = [a["CodeActi"] for a in k["ListeActivites"]]
        if "CANT" not in codes or "PERI" not in codes or names.count((k["Nom"], k["Prenom"])) > 1:
            continue
        number = "F%05d" % (9000 + int(k["CodePers"][1:]) % 1000)
        for a in k["ListeActivites"]:
            if a["CodeActi"] == "PERI":
                for element in a["ListeElements"]:
                    for record in element["ListePointages"]:
                        record["NumeroDossier"] = number
        # The other household's adults.
        family = rng.choice([n for n in NAMES if n.upper() != k["Nom"]])
        for i, who in enumerate(rng.sample(ADULTS, 2)):
            k["infos"].append({"Code": "CONTACT", "NumeroDossier": number, "TypeAffichage": "GRILLE",
                               "Libelle": "Personnes autorisées", "OrderInfo": 3, "OrderLigne": i + 1,
                               "Value": "%s %s (%s) %s" % (who, family, ["Beau-parent", "Voisin"][i], phone())})
        return k
    raise SystemExit("no child fits a second file")


def refusals(kids):
    """Records the server refuses at unloading: the first children by name (the grid's order), one refused
    for its meals, one for its after-school care, one for everything."""
    rules = [("CANT", "Inscription à la restauration scolaire non valide pour ce jour"),
             ("PERI", "Facture de l'accueil périscolaire déjà émise pour cette période"),
             (None, "Dossier clôturé : pointage non accepté")]
    out, used = [], set()
    for activity, why in rules:
        for k in sorted(kids, key=lambda c: (c["Nom"], c["Prenom"])):
            codes = [a["CodeActi"] for a in k["ListeActivites"]]
            if k["CodePers"] in used or (activity and activity not in codes):
                continue
            used.add(k["CodePers"])
            rule = {"NumeroIndividu": k["CodePers"], "LibelleErreur": why}
            if activity:
                rule["CodeActivite"] = activity
            out.append(rule)
            break
    return out


def scenario(first_day):
    kids = children(school_days(first_day))
    second_file(kids)
    return {
        "tablettes": [{"CodeTab": "TAB-DEMO", "LibelleUtilisateur": "Animatrice de démonstration"},
                      {"CodeTab": "TAB-02", "LibelleUtilisateur": "Accueil Jules Ferry", "TypePtg": "C"}],
        "parametres": {"TypePtg": "P", "TypeDechar": "R", "DureePeriode": "S", "AffichageCritere": "L",
                       "HauteurLigne": 40, "HauteurPolice": 14, "DecallageCharg": 0},
        "criteres": [
            {"CodeCritere": "STR", "Libelle": "Structure", "SelectCode": "CodeStr", "SelectLibelle": "LibelleStr",
             "Unic": "N", "ordre": 1},
            {"CodeCritere": "ECOLE", "Libelle": "École", "SelectCode": "CodeEcole",
             "SelectLibelle": "LibelleEcole", "Unic": "N", "ordre": 2},
            {"CodeCritere": "ACTI", "Libelle": "Activité", "SelectCode": "CodeActiEdi",
             "SelectLibelle": "LibelleActi", "Unic": "N", "ordre": 3},
            {"CodeCritere": "GRP", "Libelle": "Groupe", "SelectCode": "CodeGRP", "SelectLibelle": "LibelleGRP",
             "Unic": "N", "ordre": 4},
        ],
        "structuresInfosComp": [{"Code": "SANTE", "Libelle": "Santé", "OrderInfo": 1},
                                {"Code": "REGIME", "Libelle": "Régime alimentaire", "OrderInfo": 2},
                                {"Code": "CONTACT", "Libelle": "Personnes autorisées", "OrderInfo": 3}],
        "version": {"VersionMin": {"NumVersion": "1.0.0"},
                    "VersionSup": {"NumVersion": "1.0.0", "NomFichier": "pointage-1.0.0.deb", "RowID": "118",
                                   "DosGED": "APPLIS", "NumDocGED": "4512"},
                    "schemaDos": "KAL", "baseRetour": "KALVORO", "paquet": {"taille": 65536}},
        "refus": refusals(kids),
        "enfants": kids,
    }


def monday(text):
    try:
        day = datetime.date.fromisoformat(text)
    except ValueError:
        raise argparse.ArgumentTypeError("not a day in the form YYYY-MM-DD: %r" % text)
    if day.weekday() != 0:
        raise argparse.ArgumentTypeError("%s is not a Monday" % day.isoformat())
    return day


def main():
    parser = argparse.ArgumentParser(description="Writes the demo scenario of the simulated intranet server.")
    parser.add_argument("--first-day", type=monday, default=DEFAULT_FIRST_DAY,
                        help="the Monday the two weeks start on (default: %s)" % DEFAULT_FIRST_DAY.isoformat())
    parser.add_argument("output", nargs="?",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.json"))
    args = parser.parse_args()
    data = scenario(args.first_day)
    kids = data.pop("enfants")
    text = json.dumps(data, ensure_ascii=False, indent=2)
    # One child a line keeps the file readable and its diffs small.
    body = ",\n".join("    " + json.dumps(k, ensure_ascii=False, separators=(",", ":")) for k in kids)
    text = text[:-2] + ',\n  "enfants": [\n' + body + "\n  ]\n}\n"
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    # What a user of the demo looks for, named once.
    names = {k["CodePers"]: "%s %s" % (k["Nom"], k["Prenom"]) for k in kids}
    two_files = [names[k["CodePers"]] for k in kids
                 if len({r.get("NumeroDossier", k["NumDossier"]) for a in k["ListeActivites"]
                         for sub in a.get("ListeElements", []) + a.get("ListeDisciplines", [])
                         for r in sub["ListePointages"]}) > 1]
    days = school_days(args.first_day)
    print("Days: %s to %s" % (days[0].isoformat(), days[-1].isoformat()))
    print("Child with two files: %s" % ", ".join(two_files))
    print("Refused at unloading: %s" % "; ".join(
        "%s (%s)" % (names[r["NumeroIndividu"]], r.get("CodeActivite", "all")) for r in data["refus"]))


if __name__ == "__main__":
    main()
