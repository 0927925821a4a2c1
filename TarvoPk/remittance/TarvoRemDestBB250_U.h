#pragma once
// Banco do Brasil (bank 1), remittance of 250 positions (layout 24): a
// header, per title up to two message records ("051111") with the service
// lines of the invoice the title comes from, the boleto message and the
// taxes retained on the invoice, then the title record; a trailer without
// line end. Every record is written in upper case. The return is read by
// the 240 layout.
#include "remittance/TarvoRemDestCNAB240_U.h"
#include <QList>
#include <utility>

class TTarvoRemDestBB250 : public TTarvoRemDestCNAB240 {
public:
    // The message of a title whose boleto message found no free line.
    static QString TarvoSMensagemSemEspaco();
    // The service lines ("description R$ value") of invoice `serie`/`numero`
    // of office `escrit`, in the order of the services, and the sum of its
    // retained taxes.
    void CarregarServicosNota(int escrit, const QString& serie, qint64 numero);
    QList<std::pair<QString, Decimal>> Servicos;
    Decimal ValorRetido;
    // The trade name of the office's establishment.
    static QString PegarNomeFantasia(int escrit);
    // The message records of a title: its service lines, the boleto message
    // and the retained taxes, four lines of 60 to a record, at most two
    // records; `semEspaco` tells that the boleto message was left out.
    static QStringList MensagensTitulo(const QList<std::pair<QString, Decimal>>& servicos, const QString& mensagem,
                                       const Decimal& retido, bool& semEspaco);
    // "##0.00" with a comma, whatever the machine.
    static QString ValorTexto(const Decimal& v);

    void Ler(const QString& ACodigoEscrit, const QString& ACaminhoArquivo, const QString& ATipoCobranca,
             const QDate& ADataBaixa) override;

protected:
    int TamanhoRegistro() const override { return 250; }
    // Its records carry no sequence, and a title takes as many message
    // records as its invoice gives.
    int LarguraSequencia() const override { return 0; }
    int SegmentosPorTitulo() const override { return 0; }
    bool UltimoSemFimDeLinha() const override { return true; }
    bool TituloEnviavel() override { return true; }
    void PrepararRemessa(const TnArgsRemessa& a) override;
    QString MontarHeaderArquivo(const TnArgsRemessa& a) override;
    QString MontarHeaderLote(const TnArgsRemessa&) override { return QString(); }
    QStringList MontarSegmentos(const TnArgsRemessa& a) override;
    QString MontarTrailerLote(const TnArgsRemessa&) override { return QString(); }
    QString MontarTrailerArquivo(const TnArgsRemessa& a) override;

    const larguraFixa::TnRegistroFixo& SegmentoTRetorno() const override { return SegmentoTRetornoCnab240(); }
    const larguraFixa::TnRegistroFixo& SegmentoURetorno() const override { return SegmentoURetornoCnab240(); }
    bool LerTitulo(TnTituloRetorno240&) override { return false; }
    QStringList MovimentosLiquidacao() const override { return {}; }

private:
    QString m_beneficiario, m_digito, m_convenio;
    bool m_sete = false, m_carteira17 = false;
};
