#pragma once
// The origin of every remittance: the office's receivables sent through one
// cash account, each with its our-number, one row per receivable.
#include "remessa/nRemessaDados.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class TnMsgTree;

class TnOrigemRemessa : public TnOrigemRem {
public:
    // Messages are given only when MsgExibir is set and MsgLista names the
    // receiver.
    bool MsgExibir = false;
    TnMsgTree* MsgLista = nullptr;

    void Gerar() override;

    // Lines of the completeness check (each followed by CR LF in the dialog).
    static QStringList LinhasVerificacao();
    static QString MsgVerificacao()
    {
        return QStringLiteral("As informações abaixo estão faltando. O arquivo pode não ser gerado corretamente.\r\n"
                              "Deseja continuar?\r\n\r\n");
    }
    static QString MsgCEP()
    {
        return QStringLiteral("Pessoa %1 - %2, com campo CEP informado incompleto. Favor verificar!");
    }

    // ---- state of the run
    int FCodigoEscrit = 0;
    QString FCodigoCaixaConta;
    QString FEmissaoBoleto;
    int FCarteira = 0;
    bool FFiltrarCliente = false;
    int FCodigoBanco = 0;
    QVariant FConvenio;
    int FSeqRegLote = 1;
    int FResposta = -1;

protected:
    void Msg(TnTipoMensagem nivel, const QString& texto);

private:
    void VerificarInformacoes(int conta);
    // The office, its establishment and the cash account, the same for
    // every title: one row, or none when the office does not exist.
    QSqlQuery SelecionarFixos(int conta) const;
    void LerFixos(int conta);
    // The titles with their clients.
    QString SqlSelecao(QVariantList& valores, int conta) const;
    // The our-number base by the bank, built with the number the row uses.
    QString Base(const QSqlQuery& r, qint64 numero) const;
    QString NossoNumeroNovo(const QSqlQuery& r, int conta);
    QString NossoNumeroMantido(const QSqlQuery& r, qint64 guardado);
    void CopiarRegistro(const QSqlQuery& r, const QString& nossoNumero);

    // The values of SelecionarFixos (empty: no office), and the record's
    // part they fill.
    QVariantList m_fixos;
    TnRegistroRemessa m_fixo;
    qint64 m_contador = 0;
    bool m_avisouSemNossoNumero = false;
    bool m_avisouColisao = false;
    QStringList m_mensagensCep;
    // Our-numbers held by open receivables of the cash account: number ->
    // the receivables ("office|document") holding it.
    QHash<qint64, QSet<QString>> m_numerosUsados;
    // The new our-numbers given by the run and their documents, written when
    // the selection is read.
    std::vector<std::pair<qint64, QString>> m_numerosDados;
};
