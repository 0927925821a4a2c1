#pragma once
// The bank layouts the remittance and return processes offer: for each, its
// caption, its number and the destination class that writes or reads its
// files (for a remittance also the bank codes of the cash accounts it
// serves). A layout whose class is not built yet stays offered and is
// refused when chosen, before anything is created.
#include "remessa/nRemessaDados.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The layout chosen does not belong to the bank of the cash account.
QString TarvoSCaixaContaLayout();
// One "%1": the caption of the layout.
QString TarvoSLeiauteIndisponivel();

struct TnLeiauteRemessa {
    QString Caption;
    int Leiaute = 0;
    QList<int> Bancos;   // empty: the layout serves no bank
    QString Classe;      // empty: always refused
};

struct TnLeiauteRetorno {
    QString Caption;
    int Leiaute = 0;
    QList<int> Bancos;   // the banks whose return header the layout reads
    QString Classe;
};

namespace TarvoLeiautesRemessa {

// The rows of the remittance table, in the order of the combo (layout 16
// has one row per class it may take).
const QList<TnLeiauteRemessa>& Remessa();
const QList<TnLeiauteRetorno>& Retorno();
// The combo items ("caption=number"), one per layout.
QStringList ItensRemessa();
QStringList ItensRetorno();

// The destination class for a layout and the bank of the cash account;
// raises TarvoSCaixaContaLayout when the table holds no such pair.
QString ClasseRemessa(int leiaute, int banco);
// The destination class of a return layout; empty when the table holds
// none.
QString ClasseRetorno(int leiaute);

// Creates the destination of the chosen layout: refused ("Leiaute "<caption>"
// ainda não disponível.") when its class is not built yet, or, for a
// return, when the table holds no such layout.
std::unique_ptr<TnDestinoRem> CriarDestinoRemessa(int leiaute, int banco);
std::unique_ptr<TnDestinoRem> CriarDestinoRetorno(int leiaute);

// The refusals of a remittance run by layout, in their order: the text of
// the level-0 message that ends the run (empty: none); the checks of the
// BANCOOB 400 layouts (13 and 30) raise instead. Values are the process
// parameters as given (trimmed here).
QString RecusaRemessa(int leiaute, const QString& protesto, const QString& emissao, const QString& juro,
                      const QString& multa);

// The layouts' classes register their factory under their class name.
using TnFabricaDestino = std::function<std::unique_ptr<TnDestinoRem>()>;
void RegistrarDestino(const QString& classe, TnFabricaDestino fabrica);
void RemoverDestino(const QString& classe);
bool DestinoDisponivel(const QString& classe);

} // namespace TarvoLeiautesRemessa

// Registers a destination class while its library is loaded.
template <class T>
class TnRegistroDestinoRemessa {
public:
    explicit TnRegistroDestinoRemessa(const char* classe) : m_classe(QString::fromLatin1(classe))
    {
        TarvoLeiautesRemessa::RegistrarDestino(m_classe, [] { return std::unique_ptr<TnDestinoRem>(new T()); });
    }
    ~TnRegistroDestinoRemessa() { TarvoLeiautesRemessa::RemoverDestino(m_classe); }
private:
    QString m_classe;
};
