#pragma once

#include <QString>

namespace search {

// Search style carried by the parameter record; the dialog itself does not read it.
enum class pgStyle { pgSingle, pgWordSearch };

// The search dialog's parameter record, filled by the caller immediately before each Open and
// back at these defaults when Open returns, whatever the outcome.
struct TParametrosPesquisa {
    // The caller's SELECT, without terminator. In multi-selection mode its first column is the
    // tick column SEL (written "0 SEL") and its second the key returned; in single-selection
    // mode the first column is the key.
    QString Sql;
    // Reset with the record but not read by the dialog, which keeps its own ResultField.
    int ResultField = 1;
    // 1-based position of the preselected search field and of the preselected operator
    // (3 = "Contendo").
    int DefaultField = 2;
    int DefaultOperator = 3;
    // Name of the active-flag column; Open detects "ATIVO" when this is empty.
    QString nomeCampoAtivo;
    pgStyle Style = pgStyle::pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    // What is picked ("Lotes"), shown in the caption as "Pesquisa - Lotes". Each title keeps
    // its own search word and case choice from one call to the next, so one picker's word
    // never filters another's list; calls without a title share theirs.
    QString Titulo;
};

} // namespace search
