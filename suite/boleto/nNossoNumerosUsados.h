#pragma once
// The our-numbers that the receivables of an office and bank account hold,
// read once per run under the office's numbering lock, so that a boleto run
// never gives a number another receivable of that office and account holds.
#include "nSuiteGlobal.h"
#include "data/nConexao.h"
#include <QHash>
#include <QString>

class NSUITE_EXPORT TnNossoNumerosUsados {
public:
    // Takes the numbering lock of the office (until the transaction ends)
    // and reads the numbers from `aPartirDe` up (the run's counter only
    // grows, so lower numbers are never asked for).
    void Carregar(qint64 codigoEscrit, qint64 codigoCaixaConta, qint64 aPartirDe);
    // The lock alone, for a run that gives no new number: the numbers held
    // are left unread (and none are known until a load).
    void Bloquear(qint64 codigoEscrit);
    void Limpar();
    // True when a receivable other than `documento` holds `numero`.
    bool EmUsoPorOutro(qint64 numero, const QString& documento) const;
    // The first number from `pedido` up that no other receivable holds.
    qint64 PrimeiroLivre(qint64 pedido, const QString& documento) const;
    // `documento` holds `numero` from now on / no longer.
    void Ocupar(qint64 numero, const QString& documento);
    void Liberar(qint64 numero, const QString& documento);

private:
    // Number -> the receivable holding it; a number held by several
    // (possible only in data written elsewhere) keeps the others apart.
    QHash<qint64, QString> m_dono;
    QMultiHash<qint64, QString> m_outros;
    qsizetype m_reserva = 0;
    // Kept for the next load on the same connection.
    TnComandoGuardado m_consulta;
};
