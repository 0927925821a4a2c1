#pragma once
// Accounting postings of the transactions module's settlements, built from
// the accounting tables of their accounts: each cash line of a payment
// (link type 1) or of a movement (2 debit, 3 credit) takes the table its
// account is tied to; each rule of the table gives one single-sided entry
// (account by the rule's origin, nature, history, complement, value by the
// rule's formula), shared over the line's cost centres. The entries of a
// settlement are paired and handed to the destination.
//
//   auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(ini, fim, escrit, 3, {3, 4}, QString(), 0);
//   c->Gerar();
//   c->Mensagens();   // kind, text, detail flag
#include "nSuiteGlobal.h"
#include "contabil/nMotorContabil.h"
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

// One message of a generation.
struct TnMensagemContabilizacao {
    TnTipoMensagem Tipo = ntMsgInformacao;
    QString Texto;
    bool Detalhe = false;
};

class NSUITE_EXPORT TnContabilizacaoDovra {
public:
    TnContabilizacaoDovra(const QDate& inicio, const QDate& fim, int escrit, int destino, const QList<int>& tipos,
                          const QString& arquivo);
    // Generates the postings of every kind for the destination (1 file,
    // 2 integration, 3 the module's preview). Settlements already linked to
    // a posting are left out.
    void Gerar();
    bool GerarInscricaoFederal = false;
    const QList<TnMensagemContabilizacao>& Mensagens() const { return m_mensagens; }

    // Settlement types whose postings a kind holds (payments: 1 and 7;
    // movements: 1, 2, 4, 5, 6, 8).
    static QList<int> TiposAcerto(int tipo);

private:
    void gerarTipo(int tipo);
    QDate m_inicio, m_fim;
    int m_escrit, m_destino;
    QList<int> m_tipos;
    QString m_arquivo;
    QList<TnMensagemContabilizacao> m_mensagens;
};

class NSUITE_EXPORT TnFactoryContabilizacaoDovra {
public:
    static std::unique_ptr<TnContabilizacaoDovra> NovaContabilizacao(const QDate& inicio, const QDate& fim, int escrit,
                                                                     int destino, const QList<int>& tipos,
                                                                     const QString& arquivo, int reservado);
};
