#pragma once

#include "platform/db/Value.h"

#include <QDateTime>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

namespace session {

// The session company's logo for report headers: a BMP image, or null when there is no
// row, no logo, or bytes that are not a readable BMP. Never fails.
std::unique_ptr<QImage> LerLogotipoEmpresa();
// The logo column's bytes as an image: null unless they are a readable BMP.
std::unique_ptr<QImage> logotipoDeBytes(const QByteArray& bytes);

// The database server's date and time. Database errors reach the caller.
QDateTime LerDataHoraServidor();

// Removes every staged row of a key. Database errors reach the caller.
void LimparClausulaIn(std::int32_t chave);

// Stages one value under a key: numbers in NUMERO, date-times in DATA, text in CARACTER.
// Any other kind raises "Tipo de dado inválido!" before a statement runs.
void GravarClausulaIn(std::int32_t chave, const db::Value& valor);

// Stages several values under a key, each as GravarClausulaIn stages it, in one array
// execution (one round trip for a whole list; one per column where the kinds are mixed).
// Every value's kind is checked before a statement runs; a row the server refuses ends the
// call with its error, the rows before it staged. No values: nothing is sent.
void GravarClausulasIn(std::int32_t chave, const std::vector<db::Value>& valores);

// How many times a key's rows have been cleared or written through the two routines above.
// Whoever remembers what a key holds compares it to know that the rows are still its own.
std::uint64_t clausulaInRevision(std::int32_t chave);

} // namespace session
