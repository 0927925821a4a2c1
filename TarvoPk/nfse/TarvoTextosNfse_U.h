#pragma once
// The texts of an NFS-e document as every writer takes them: the e-mail
// addresses an office types in one field, and a text cut to a number of
// characters. The lot generators and the providers' own lot writers read
// addresses and cut texts through these alone.
#include <QString>
#include <QStringList>

namespace TarvoTextosNfse {

// The addresses of the field, in order: separated by ";", "," or blanks,
// as offices type them; an address is a word holding an "@", taken out of
// the angle brackets and quotes around it ("Fulano <fulano@x.com.br>" is
// "fulano@x.com.br"); a word without one (a display name) is none.
QStringList EmailsDoCampo(const QString& ACampo);
// The first whole address of the field; empty when it holds none.
QString PrimeiroEmail(const QString& ACampo);
// The first ATam characters of ATexto, counted as a schema counts them (a
// character beyond the basic plane, two UTF-16 units, once and never
// split); the whole text when ATam is not above 0.
QString CortarCaracteres(const QString& ATexto, int ATam);

} // namespace TarvoTextosNfse
